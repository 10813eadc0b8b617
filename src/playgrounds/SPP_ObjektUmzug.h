#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "core/Grid.h"
#include "core/WriteResult.h"
#include "db/Connection.h"

namespace core { struct TDataModule01; }

// Moving one object to another playground, storage place or place of kind 99 of its own client.
namespace playgrounds {

// Opened through core::WindowRegistry with the arguments "u_name010", "u_name012", "u_name017", "u_ObjBez",
// "u_LfdNrObj", "u_olfdnrObj", "u_LfdNrPlatz", "u_olfdnrplatz"; the result fields as in ObjektUmzugErg.
inline const QString kObjektUmzugWindow = QStringLiteral("TFrm_SPP_ObjektUmzug");

extern const QString kUmzugObjektNichtLesbar;   // "ACHTUNG ACHTUNG: ... umzuziehenden Objekts ..."
extern const QString kUmzugTabelleFehlt;        // "Datenbank-Fehler: ... <CR_019.1> ..."
extern const QString kUmzugKeinDatum;
extern const QString kUmzugKeinZiel;
extern const QString kUmzugKeineZielNr;
extern const QString kUmzugFehlgeschlagen;      // the move was rolled back whole

// The schedule entries (VAKO017) beside the objects: in the active customer's own database when it has one.
QString pruefArtenTabelle(core::TDataModule01& dm);

// The object and where it stands now.
struct UmzugObjekt {
    QString u_name010 = QStringLiteral("VAKO010");   // kept; the object table is the active customer's
    QString u_ObjBez;
    int u_LfdNrObj = 0;
    int u_olfdnrObj = 0;
    int u_LfdNrPlatz = 0;
};

// What the upper panel shows, and the date and remark it starts with.
struct UmzugQuelle {
    bool objektGelesen = false;
    QString platzName, platzStrasse, platzPlz, platzOrt;
    QString identNr, standort, bemerkung;
    int platzNr = 0;          // oGruppe of the object
    QDate umzugAm;            // the removal date when set, else today
    int lfdNr001 = 0;         // the object's client: only its places are offered
};

// Reads the current playground and the object. Throws db::DbError; a missing object leaves objektGelesen false.
UmzugQuelle Lies_ObjektDaten(core::TDataModule01& dm, const UmzugObjekt& o, const QDate& heute = QDate::currentDate());
// Makes sure the move history exists; false when it neither exists nor can be made.
bool umzugTabelleBereit(core::TDataModule01& dm);

// The target search as typed.
struct ZielSuche {
    QString bezeichnung, invnr, standort, strasse, plz, ort;
};
// The field a search was started from; it chooses the order of the list.
enum class ZielFeld { InvNr, Bezeichnung, Standort, Strasse, Plz, Ort, Keins };

bool mitAdresse(const ZielSuche& s);
// Places of client lfdNr001 (storage places, playgrounds, kind 99) with their site address; never objects.
core::GridQuery zielAbfrage(core::TDataModule01& dm, int lfdNr001, const ZielSuche& s, ZielFeld feld);
QList<core::GridColumn> zielSpalten();
core::GridStyle zielStil(const db::Row& r);   // storage places and kind 99 green

// A generated ident ("SP-..." or none) follows the new place; a typed one stays.
QString neueIdentNr(const QString& alt, int zielPlatzNr, int oLfdNr);

// What the dialog hands back; Erg_LfdNr 0 while no target is picked.
struct ObjektUmzugErg {
    int Erg_LfdNr = 0;
    bool erg_neu = false;
    QString Erg_invnr, Erg_Bez, Erg_Standort, erg_strasse, erg_ort, erg_plz;
};
QVariantMap umzugFelder(const ObjektUmzugErg& e);

// A picked list row: the target fields and the results.
struct ZielWahl {
    QString name, identNr, strasse, plz, ort;
    int platzNr = 0;   // ogruppe of the row
    int lfdNr = 0;     // gruppe of the row: the place the object will hang under
    ObjektUmzugErg erg;
};
ZielWahl zielWaehlen(const db::Row& r, const QString& aktIdent, int oLfdNr, bool mitAdr);

// The remark a pick proposes, and the question asked before it replaces a remark already there.
QString bemerkungVorschlag(const QString& ziel);
QString bemerkungFrage(const QString& alt, const QString& ziel);

struct UmzugEingabe {
    QDate datum;
    QString zielName;
    int zielPlatzNr = 0;
    int zielLfdNr = 0;
    QString standort;   // the target location field
    QString identNr;    // the new ident as it stands in its field
    QString datumText;  // the date as typed; when given it decides, and text that is no day is refused
    QString bemerkung;  // the object's remark (Status0Info) after the move
    QString bemerkungGelesen;   // the remark as the window read it: the remark is written only where it differs
    QString identGelesen;       // the object's ident as the window read it, from which the pick proposed identNr
};

// Refused with the first missing input's "Hinweis"; otherwise moves the object in one transaction: the
// object row, its schedule entries, the history row, the two "UMZUG" record card entries and the classes
// of both playgrounds. A target that is no place of the object's client is refused. The remark is written
// only when it differs from the one read; changed meanwhile on another workstation to another text, the
// move is refused. An ident left as the pick proposed it (neueIdentNr of identGelesen) follows the object's
// ident as stored now; a typed one is written as typed. Saved: key is the object, message the success text.
core::WriteResult Schreib_Umzug(core::TDataModule01& dm, const UmzugObjekt& o, const UmzugEingabe& e);
QString umzugErfolg(const QString& identNr);

} // namespace playgrounds
