#pragma once
#include <QChar>
#include <QDate>
#include <QStringList>
#include <QString>
#include <functional>
#include <optional>

#include "core/EditState.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/WriteResult.h"
#include "playgrounds/SPP_Objekte_2_Lebenslauf.h"

namespace core { struct TDataModule01; }
namespace db { class Row; }

// The rules of the playground and object form TFrm_SPP_Objekte_2: call modes and caption, edit states
// and commands, numbering of new rows and the save. No widgets here.
namespace playgrounds {

using core::Modus;

// ---- call modes ----------------------------------------------------------------------------------

// The constructor arguments as the form keeps them.
struct ObjekteAufruf {
    int spp_nr = 0;            // playground to open, 0: none
    int obj_nr = 0;            // object to show first, 0: none
    QChar o_art = QLatin1Char('S');
    QChar v_art = QLatin1Char('M');
    QChar prf_art = QLatin1Char('V');
    bool b_glchildli = false;  // keep the caller's child list
    bool ueb_entf = false;

    bool lagerplaetze() const { return o_art == QLatin1Char('L'); }
    int akt_objart() const { return lagerplaetze() ? 0 : 1; }
    // The list starts with the playgrounds, unless an object or the caller's child list is given.
    bool nurPlaetze() const { return !b_glchildli && obj_nr <= 0; }
};
// `u_childli` counts only with a playground given.
ObjekteAufruf objekteAufruf(int spp_nr, int obj_nr, QChar OArt, QChar VArt, QChar PArt, bool u_childli, bool u_entf);

// Rows of the playground list for a screen height in pixels.
int listenZeilen(int bildschirmHoehe);

// Present playgrounds and play objects of the active customer (all while none is active).
struct PlatzZahlen {
    int plaetze = 0;
    int objekte = 0;
};
PlatzZahlen platzZahlen(core::TDataModule01& dm);   // throws db::DbError

// "Platz-Verwaltung (2)" or "Lagerplatz-Verwaltung (2)"; with a tenant number the customer and the counts.
QString fensterTitel(const core::TDataModule01& dm, const ObjekteAufruf& a, const PlatzZahlen& z);

// ---- edit states and commands --------------------------------------------------------------------

// Tables whose edit states the form keeps, one mode letter each.
extern const QString kSatz;        // VAKO010, the record
extern const QString kAdresse;     // VAKO012, the site address

// The rights of the last right check; an external object database of the customer allows no write.
core::Bearbeitungsrechte objektRechte(const core::TDataModule01& dm);

// Navigator commands that are enabled.
struct Befehle {
    bool ende = false, suchen = false, neu = false, aendern = false, speichern = false, loeschen = false,
         abbruch = false, reihenfolge = false, drucken = false, sortierung = false, berichte = false,
         aufgaben = false, buerger = false;
    bool operator==(const Befehle&) const = default;
};
// The commands of a state: the navigation set of the mode, then the rights (change, new and delete
// need their right unless the user has full access; an external database disables every write).
Befehle befehle(const core::EditState& satz, bool externeDb);

// ---- numbering -----------------------------------------------------------------------------------

// Position text: a playground its object group, an object "group-number"; in tenant mode the active
// customer's running number in front ("40-12-3").
QString positionsText(const core::TDataModule01& dm, bool istPlatz, int oGruppe, int oLfdNr);

// The inspection-sequence field as stored: a number as German writes it ("1.000" a thousand), any other
// text 0; empty: unchanged.
std::optional<int> reihenfolgeAus(const QString& feld);

// The proposed position of a new object: the highest NSort among the objects of the child list
// (or of the playground when the list is empty), plus one.
int vorgeschlageneReihenfolge(core::TDataModule01& dm, int platz);

// ---- panel lists ---------------------------------------------------------------------------------

// Which rows a panel list shows.
struct ListenAuswahl {
    bool nurPlaetze = true;       // the customer's playgrounds (storage places); else the rows of `platz`
    bool lagerplaetze = false;
    int platz = 0;
    int sortierung = 1;           // index of "Ausgabe-Sortierung"; 5 is the removed view
    bool platzGeloescht = false;  // removed view of one playground: that playground carries a deletion date
    QStringList ortsteile;        // district filter of the playground list; empty: none
};
// The ORDER BY of an order index; any index above 4 takes the last.
QString listenOrdnung(int sortierung);
// Where a row picked in the search shows: among its playground's rows, in the removed view when the row
// is deleted or permanently removed (the present rows leave it out), with every row of a playground that
// is itself no longer present.
struct SuchZiel {
    int platz = 0;
    bool entfernteSicht = false;
    bool platzGeloescht = false;
};
SuchZiel suchZiel(core::TDataModule01& dm, int lfdNr, int gruppe);
// The list statement with what each row shows: Kategorie (a place's category, an object's main class
// name or its class number), AnzObjekte (a place's present objects, all in the removed view) and
// Hinweis (1 when an object has an inspector's hint), all in the one statement. Key lfdnr.
core::GridQuery listenAbfrage(core::TDataModule01& dm, const ListenAuswahl& a);

// Traffic-light icon of a row: 0 neutral, 1 green, 2 yellow, 3 red, 8 locked, 9 removed, 10 deleted.
// Only the playground list ('C') lets the deletion, removal or lock date decide, in that order.
int ampelStufe(QChar ampel, int fehlerklasse, const QDate& entfernt, const QDate& gesperrt, const QDate& geloescht);

// ---- record display ------------------------------------------------------------------------------

// What the record area shows of one row: the row, its playground's site address (an object's page
// "Details" shows and saves its playground's), and the class names.
struct SatzAnzeige {
    std::optional<db::Row> satz;
    std::optional<db::Row> adresse;
    QString hauptklasse, klasse;
    QString platzName;         // the playground's name (an object's Gruppe, a playground's own)
    QString letzterBefund;     // objects: the last finding's line; empty for playgrounds
    int letzterBefundKlasse = 9;
    QString umzug;             // objects: the last move
    QString kunde;             // the customer's name; kKundeFehlt for one that is gone
    bool kundeFehlt = false;   // the stored customer is gone (old data): the window lets it be chosen anew
};
SatzAnzeige ladeSatz(core::TDataModule01& dm, int lfdNr);   // throws db::DbError
// The shown row as its later save compares it, named "Das Objekt <Bezeichnung> (<Ident>)" (a place: "Der Platz").
core::GelesenerSatz gelesenerSatz(const db::Row& satz);

// ---- list texts, districts and pick lists ---------------------------------------------------------

// The hint shown instead of an empty list.
QString leereListeText(bool lagerplaetze, bool entfernteSicht);
extern const QString kKeinEntferntes;        // the removed view found nothing
extern const QString kKeineOrtsteile;        // "Ort/OT" without any district
extern const QString kOrtsteileFehler;       // the district statement failed
extern const QString kAlleOrte;              // first entry of the district list
extern const QString kNichtIdentifiziert;    // the search dialog chose nothing
extern const QString kNichtImErfassungsmodus;
extern const QString kKeinObjektMarkiert;     // an overview's "Objekt-Vw" on an empty list

// The districts (Ort_OT) of the customer's playgrounds, as "Ort/OT" offers them. Throws db::DbError.
QStringList ortsteile(core::TDataModule01& dm);
// The districts of the site addresses of a town, for the address page's pick list; empty on failure.
QStringList adressOrtsteile(core::TDataModule01& dm, const QString& ort);
// The entries of a code-list family as the form's pick lists show them: "FALLSCHUTZ" the short texts,
// "PLATZKATEGORIE" "code (text)" for playgrounds and storage places, else the text alone; "OBJEKTKLASSE"
// the texts.
// Empty without entries. Throws db::DbError.
QStringList pickListe(core::TDataModule01& dm, const QString& familie, int objektArt);
// A category entry's code: the text before " (" (the whole text without a bracket).
QString kategorieCode(const QString& eintrag);

// "Check": shown from access level 8; usable at level 99 or while the inspection rating mode is on.
struct CheckBefehl {
    bool sichtbar = false, aktiv = false;
};
CheckBefehl checkBefehl(const core::TDataModule01& dm);

// ---- commands: questions, kind label, decimal check, close ----------------------------------------

// "NEU" on the playground list: the question with "PLATZ" or "LAGERPLATZ".
QString neuerPlatzFrage(bool lagerplatz);
// "NEU" on a playground's list.
QString neuesObjektFrage(const QString& platzName);
extern const QString kVerwerfenFrage;        // "Abbruch" with pending input
extern const QString kLagerplatzNichtHier;   // "Ändern" on a storage place in the playground form
QString endeFrage(const QString& platzName); // "Ende" with pending input
// A list click while a new or changed record has unsaved input: asked before anything is read, so
// "Nein" keeps record and input. Empty when nothing is pending (no question).
QString listenKlickFrage(const core::EditState& satz, const QString& treeTitle);

// Short text of a playground category (code list family "PLATZKATEGORIE"); empty without one.
QString Lies_OArt(core::TDataModule01& dm, const QString& code);   // throws db::DbError
// The object-kind label: "LAGERPLATZ", the category's short text or "PLATZ", "Objekt", "Möblierung",
// "Objektart nicht definiert".
QString objektArtText(int objektArt, const QString& kategorieText);

// A measure field: empty stays empty; "2,5" or "2.5" becomes "2.50"; no number gives nullopt.
std::optional<QString> Check_numerisch(const QString& text);

// "Ende": outside tenant mode the active customer is forgotten.
void beenden(core::TDataModule01& dm);

// ---- save ----------------------------------------------------------------------------------------

extern const QString kBezeichnungFehlt;   // the error of the checks
extern const QString kKlasseHinweis;      // a playground without class number (saved anyway)
extern const QString kKundeNurNeu;        // a customer chosen while the stored one is there
extern const QString kKundeFehlt;         // shown for a stored customer that is gone

// The site address of the page "Details".
struct Adresse {
    QString strasse, zusatz, plz, ort, ortsteil;
};

// What the form hands to the save.
struct ObjektEingabe {
    // VAKO010 columns as typed: ObjektBezeichnung, ObjektStandort, KoordN, KoordO, ObjektIdNr, Fallschutz,
    // HSerNr, Status0Info, Modellname, HArtNr, Hersteller, LfdNr_Hersteller, and the dates Garantie,
    // Inbetrieb, SperrDatum, EntferntDat, LoeDat (null when the picker is blank).
    core::Record felder;
    QString klasse;            // category box (playground) or object class text; stored up to the "("
    QString klassenNr;         // class number label
    QString reihenfolge;       // inspection-sequence field
    QString ortsteil;          // district box of the site address
    bool dauerhaftEntfernt = false;
    bool zaehler = false;      // "Zähler verwalten"
    QString wartung;           // objects: the maintenance boxes, '0'/'1' each (at most 9)
    std::optional<Adresse> adresse;   // pending address input
    QString karteiText;        // pending record-card text of a lock or removal
    QStringList wieBeimLesen;  // columns whose fields show what they showed at read: stored as read
};

struct SpeicherKontext {
    Modus modus = Modus::Neu;  // Neu inserts, Aendern writes row `lfdNr`
    int lfdNr = 0;
    int objektArt = 1;         // kind written: 0 storage place, 1 playground, 2 play object
    int platz = 0;             // a new object: its playground's running number
    // The record as the window read it (empty for a new one): a change writes only what differs from it
    // and is refused when another workstation changed one of those fields meanwhile (core::postEdit).
    core::GelesenerSatz gelesen;
    // The site address as the window read it with the record (empty when it showed none): a changed address
    // writes only the fields the user changed against it.
    core::GelesenerSatz adresseGelesen;
    // Runs inside the save's transaction once record and address are written (the descriptions);
    // throwing db::DbError undoes the whole save.
    std::function<void(int lfdNr)> danach;
};

struct SpeicherErgebnis : core::WriteResult {
    QString hinweis;           // kKlasseHinweis when it applies
    int gruppe = 0, oGruppe = 0, oLfdNr = 0;
    QString ident;
    bool neubewertet = false;  // the classes of the playground were re-rated
};

// Checks, then writes record, site address, record-card entry, the findings and tasks of a permanent
// removal set or taken back (Reorg_020_040), what `danach` writes and, when a removal or lock changed,
// the re-rated classes of the playground, all in one transaction. A new row whose number finds pictures
// of a removed row moves them into "geloescht". A refused or failed save writes nothing and leaves the
// input as it was.
SpeicherErgebnis speichereObjekt(core::TDataModule01& dm, const ObjektEingabe& e, const SpeicherKontext& k);

} // namespace playgrounds
