#pragma once
#include <QString>
#include <QVariantMap>
#include <optional>

#include "core/Grid.h"
#include "db/Connection.h"

namespace core { struct TDataModule01; }

// The playground and object search: the list over VAKO010, the finding-number look-up and the pick.
namespace playgrounds {

// Opened through core::WindowRegistry with the arguments "u_entf", "u_neu", "u_alle", "u_ebene",
// "u_LfdNr001", "u_spp", "u_onr", "u_objart"; the result fields are named as in SPPIdentErg.
inline const QString kSPPIdentWindow = QStringLiteral("TFrm_SPPIdent");

// The field a search was started from; it chooses the order of the list.
enum class IdentFeld { Bezeichnung, Standort, Strasse, Plz, Ort, InvNr, IdentNr, Keins };

// What the user typed, as typed (quotes, % and _ are searched for as they stand).
struct IdentSuche {
    QString bezeichnung, standort, strasse, plz, ort, invnr, identnr;
    // The object of the typed finding number: its LfdNr, -1 when the finding does not exist, 0 = no number.
    int befundObjekt = 0;
    bool plaetzeUndObjekte = false;   // "Plätze und Objekte" ticked
};

// The dialog's state that shapes the list; the level and ueb_spp change while it is open.
struct IdentStand {
    bool b_entf = false;   // only deleted or permanently removed rows
    bool b_alle = false;   // playground level
    QString s_objart;      // "<2", ">1", "> 1" or ""
    int ueb_spp = 0;       // playground to work inside
    int ueb_onr = 0;       // object to position on
};

// A location or site address field is filled: the list joins the site address and shows its columns.
bool mitAdresse(const IdentSuche& s);
// The list: a SELECT of VAKO010 (joined with VAKO012 when mitAdresse) with bound values, ordered by
// the field typed in when its text is not blank, else by the inventory number.
core::GridQuery identAbfrage(core::TDataModule01& dm, const IdentStand& st, const IdentSuche& s, IdentFeld feld);
// The grid's columns: with the address columns the location column is narrower.
QList<core::GridColumn> identSpalten(bool mitAdr);
// Removed or deleted rows grey and struck through, locked rows red.
core::GridStyle identStil(const db::Row& r);

// The row of the list with this running number, reading further pages only when the list holds it;
// -1 when it does not.
int zeileVon(db::Connection& c, core::GridModel& liste, int lfdnr);

// The object of finding `befundNr` (digits as typed): its LfdNr_VAKO010; -1 when there is no such finding,
// 0 for an empty text.
int befundObjekt(core::TDataModule01& dm, const QString& befundNr);

// The playground a click on this row puts the search inside: the row itself for a playground or storage
// place, else the playground it belongs to.
int platzDerZeile(const db::Row& r);

// Level buttons: "<2" on the playground level, ">1" on the object level.
void aufPlatzEbene(IdentStand& st);
void aufObjektEbene(IdentStand& st);

// What the dialog hands back; Erg_LfdNr 0 with erg_neu false means nothing was chosen.
struct SPPIdentErg {
    int Erg_LfdNr = 0;
    int Erg_Gruppe = 0;
    QString Erg_invnr, Erg_Bez, Erg_Klasse;
    QString Erg_Standort, erg_strasse, erg_ort, erg_plz;
    bool erg_neu = false;
};

// The warning "Übernehmen" shows for a removed, deleted or locked row (none with b_entf); the row is taken
// all the same.
std::optional<QString> uebernahmeWarnung(const db::Row& r, bool b_entf);
// The chosen row; location and address only when a location or address field was filled.
SPPIdentErg uebernehmen(const db::Row& r, const IdentSuche& s);
// "Neues Objekt": every result empty, erg_neu set.
SPPIdentErg neuesObjekt();

QVariantMap identFelder(const SPPIdentErg& e);
SPPIdentErg identErg(const QVariantMap& felder);

} // namespace playgrounds
