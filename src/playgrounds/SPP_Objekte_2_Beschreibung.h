#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/TableDataset.h"

namespace core { struct TDataModule01; }

// The descriptions on the object form's page "Details": a playground's description (VAKO016, one row per
// playground), an object's description lines (VAKO018, one or more rows per line kind), the maker's
// maintenance recommendation of an object (its HWartEmpf flags) and the checks of the number fields.
// The writes run inside the record's save and throw db::DbError, so a failure undoes the whole save.
// No widgets here.
namespace playgrounds {

// ---- messages ------------------------------------------------------------------------------------

extern const QString kPlatzBeschreibungLesefehler;    // VAKO016 could not be read
extern const QString kObjektBeschreibungLesefehler;   // VAKO018 could not be read
extern const QString kEingabeNichtGanzzahlig;         // a number field holds no (whole) number

// ---- flag strings --------------------------------------------------------------------------------

// A flag string of `laenge` characters '0'/'1': position i+1 is '1' for each ticked flags[i].
QString flagText(const QList<bool>& flags, int laenge = 20);
// The first `anzahl` flags of a string: '1' ticks; missing positions are not ticked.
QList<bool> flagsAus(const QString& text, int anzahl);

// The nine maintenance boxes as HWartEmpf shows them; a string of 10 characters or fewer ticks none.
QList<bool> wartungAus(const QString& hWartEmpf);
// The boxes as the object save takes them (ObjektEingabe::wartung): one '0'/'1' per box.
QString wartungText(const QList<bool>& boxen);

// ---- checks --------------------------------------------------------------------------------------

// "Platzfläche:": empty or a whole number.
bool flaecheZulaessig(const QString& text);
// A measure line as stored: a number with two decimals and a point ("3,5" -> "3.50"); a text that is
// no number keeps its text with "," as "."; empty stays empty.
QString massText(const QString& text);

// ---- playground description (VAKO016) ------------------------------------------------------------

extern const QStringList kUmgebungen, kPlatzarten, kZielgruppen, kEingaenge, kUmfriedungen, kNutzungen, kHygiene;

struct PlatzBeschreibung {
    QString umgebung, platzart, flaeche, zielgruppe, schildInhalt, eingang, umfriedung, nutzung, hygiene, bemerkung;
    QList<bool> alter;         // "bis 6 Jahre", "7 - 14 Jahre", "15-18 Jahre", "Erwachsene"
    bool schild = false;       // "vorhanden"
    QList<bool> schildAngaben; // "Adresse", "Ident (Nr)", "Altersbereich", "Benutzungszeit", "Notfallnummer", "Telefon-Nr. Verantw."
    int bewertung = -1;        // item index of the mark: mark 1 is 0; -1 none

    // shown only
    int lfdNr = 0;
    QDateTime erstDat, aendDat;
    core::GelesenerSatz gelesen;   // the row as loaded: a save writes what differs from it
    QStringList wieBeimLesen;      // columns whose fields show what they showed at read: not judged, kept as read
};

// The description of playground `platz`; none when it has no row. Throws db::DbError.
std::optional<PlatzBeschreibung> ladePlatzBeschreibung(core::TDataModule01& dm, int platz);
// Schild as stored: 1 when a sign is there or any of its details is ticked.
int schildWert(const PlatzBeschreibung& b);
// Writes the description of playground `platz`: its row is changed, or inserted with the next running
// number; a field left as loaded (b.wieBeimLesen) goes back as read, unjudged. Returns the row's LfdNr.
// Throws db::DbError, core::FieldRefused for an area typed that is no whole number.
int Schreib_VAKO016(core::TDataModule01& dm, int platz, const PlatzBeschreibung& b);

// ---- object description (VAKO018) ---------------------------------------------------------------

struct ObjektBeschreibung {
    QStringList zeilen;        // "OB": the memo's lines, empty ones included
    QString mass, mass2, mass3, massKG, flaeche, reinigungBem;   // "OMass" ... "OFlaeche", "ORBem"
    bool maschinell = false;   // "ORMasch"
    // as the page loaded it: a save writes only the kinds the user changed (none: every kind)
    std::shared_ptr<const ObjektBeschreibung> gelesen;
    bool zeilenWieGelesen = false;   // the memo shows what it showed at load: its lines go back as loaded
};

// The description lines of object `objekt` (from the customer's own database while its objects are kept
// there); "OFlaeche" shows a decimal comma. Throws db::DbError.
ObjektBeschreibung ladeObjektBeschreibung(core::TDataModule01& dm, int objekt);
// The maintenance recommendation of the record (its HWartEmpf). Throws db::DbError.
QList<bool> ladeWartung(core::TDataModule01& dm, int objekt);
// Writes the lines of object `objekt` titled `titel` (the object's name): its "OB" lines are replaced
// as a whole, each single line is changed, inserted, or deleted when its field is empty. With `b.gelesen`
// a kind left as loaded keeps its rows, and one another workstation changed meanwhile to another text is
// refused (core::FieldRefused naming the description), nothing written. Throws db::DbError.
void Schreib_ObjektBeschreibung(core::TDataModule01& dm, int objekt, const QString& titel, const ObjektBeschreibung& b);

// ---- with the record's save ----------------------------------------------------------------------

// What was typed on the page "Details" and is not saved yet.
struct BeschreibungEingabe {
    std::optional<PlatzBeschreibung> platz;
    std::optional<ObjektBeschreibung> objekt;
    bool leer() const { return !platz && !objekt; }
};
// Writes what was typed for the saved record `lfdNr` (run inside the record's save): a playground
// (ObjektArt 1) its description, any other record its lines, titled with its name. Nothing while the
// customer's objects are kept in its own database. Throws db::DbError.
void schreibeBeschreibung(core::TDataModule01& dm, int lfdNr, const BeschreibungEingabe& e);

} // namespace playgrounds
