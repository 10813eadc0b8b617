#pragma once
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/TableDataset.h"
#include "core/WriteResult.h"
#include "db/Connection.h"

namespace core { struct TDataModule01; struct TDM_ITBBasis; }
namespace db { class Conditions; }

// The rules of the record card (TFrmVAKO_Kartei): the entry list and its views, the header texts, the
// entry colours, saving, deleting and opening an entry, tickets, pick lists and the note file.
namespace contacts {

// ---- databases ----------------------------------------------------------------------------------

// The business databases hold billing positions; the names compare exactly, case included.
bool karteiGeschaeftsDb(const QString& dbName);
// Adds to `w` that the class entry's marker column `spalte` (VAKO011.Zuordnung1) names catalogue
// `zuordnung`: "" the object catalogue (also an entry without marker), core::kZuordnungMaterial the materials.
void karteiZuordnung(db::Conditions& w, const QString& spalte, const QString& zuordnung);
// The column "OId" is left out in these two databases (exact names).
bool karteiOhneObjektSpalte(const QString& dbName);

// ---- entry list ---------------------------------------------------------------------------------

// Inputs of the entry list. Numbers 0 and empty texts select nothing.
struct KarteiAbfrage {
    QString sa;                 // entry kind; '*' stands for any characters
    int lfdNr001 = 0;           // contact; 0: every contact, but no "VERKUEND" entries
    QString atrNr;              // order number text; "" or "0" = none
    int lfdNr005 = 0;           // staff member
    int lfdNr010 = 0;           // object (a playground's card: the playground itself)
    int lfdNr010A = 0;          // playground
    int lfdNr030 = 0;           // catalogue class: widens the object condition
    QString zuordnung;          // which catalogue lfdNr030 numbers: "" objects, core::kZuordnungMaterial
    QDate dokVon, dokBis, vorVon, vorBis, erlVon, erlBis;
    QString inhalt;             // text content, any case
    int ticket = 0;
    bool nurGeloeschte = false;
    // views
    bool nurNeueste = false;    // overall view: only the newest 1000 running numbers
    bool eigene = false;        // only entries created by the user (GlNKz)
    QDate vorlageBis;           // resubmission view: due on or before this day, not done
    bool nurOffene = false;     // the caller's "99": only entries not done
    bool mitSuchname = false;   // add the contact's search name ("Kontakt" column)
};

struct KarteiSql {
    QString text;   // without its order
    QVariantList binds;
    QString orderBy;
};
// The statement of the entry list; `untergrenze` is the running number above which the newest entries lie.
// `nurListe` selects only the grid's columns and the numbers the card moves by.
KarteiSql karteiSql(const core::TDataModule01& dm, const db::Dialect& dialect, const KarteiAbfrage& a, int untergrenze,
                    bool nurListe = false);
// The statement of the list for its inputs, the newest entries counted first. Throws db::DbError.
KarteiSql karteiListenSql(core::TDataModule01& dm, const KarteiAbfrage& a, bool nurListe);
// The rows of the entry list, by entry date and running number. Throws db::DbError.
db::Rows karteiListe(core::TDataModule01& dm, const KarteiAbfrage& a);

// The standard list of a card context (contact, object, playground, class) with the card's views.
struct KarteiSicht {
    int lfdNr001 = 0, lfdNr010 = 0, lfdNr010A = 0, lfdNr030 = 0;
    QString zuordnung;       // catalogue of lfdNr030, as KarteiAbfrage
    bool gesamt = false;     // overall view
    bool eigene = false;
    QDate vorlageBis;        // resubmission view when valid
    bool nurOffene = false;  // preset "99"
    bool mitSuchname = false;
};
KarteiAbfrage standardAbfrage(const KarteiSicht& s);

// The due-by date of a caller's resubmission preset: "" and "99" none, a whole number N today + N days.
std::optional<QDate> vorlageBisAusVorgabe(const QString& u_vorlage, const QDate& heute);

// ---- entry kinds and colours --------------------------------------------------------------------

struct EingabeArt {
    int lfdNr = 0;
    QString abk, bezeichnung;
    QColor farbe;   // invalid: none
};
// The kinds of the rows of the kinds pick list (LfdNr, Abk, Bezeichnung, SFarbe1), with their colours.
QList<EingabeArt> eingabeArten(const db::Rows& rows);
// A stored colour: a colour name ("clRed"), a number (decimal or "$00BBGGRR") or "#rrggbb". Black, 0,
// system colours and unreadable texts give no colour.
QColor farbeAusText(const QString& text);

struct ZeilenStil {
    QColor text = Qt::black;
    QColor hintergrund = QColor(255, 255, 240);
    bool kursiv = false;
};
// How a row of the entry list is drawn; `farben` maps the trimmed kind to its colour.
ZeilenStil zeilenStil(const db::Row& row, const QHash<QString, QColor>& farben, const QString& dbName, const QDate& heute);

// ---- header -------------------------------------------------------------------------------------

struct KarteiKopf {
    QString caption, zeile1, zeile2;
};
// Caption and lines at opening, from the transfer strings of the caller; with neither a named contact,
// an object nor a class they say kOhneKunde.
extern const QString kOhneKunde;
KarteiKopf startKopf(const core::TDM_ITBBasis& p, int u_lfdnr001, int u_lfdnr010, int u_lfdnr030);

struct KontaktStatus {
    QColor farbe = QColor(0, 0, 255);
    bool achtung = false;   // validity ended
    bool stop = false;      // deleted or locked
    QString anhang;         // appended to line 1
};
// Validity of the card's contact: status, end of validity (empty = "31.12.2099").
KontaktStatus kontaktStatus(const db::Row& kontakt, const QDate& heute);

// "Kontakt: ..." lines of a contact; nullopt without exactly one row or on a read error.
std::optional<KarteiKopf> kontaktKopf(core::TDataModule01& dm, int lfdNr001);
// Line 2 for an entry's playground and object; nullopt when neither is set or nothing is found.
std::optional<QString> objektKopf(core::TDataModule01& dm, int platz, int objekt);

// ---- entries ------------------------------------------------------------------------------------

struct KKEingabe {
    int lfdNr = 0;              // 0: a new entry
    QDate dokDat;
    QString sa, text, atrNr, persNr;
    QDate vorlage, erledigt;
    QDateTime erledigtGespeichert;   // done date as stored in the opened entry
    int ticket = 0;             // 0: none
    bool ticketNeu = false;     // `ticket` is only proposed (neueTicketNummer): the save draws the real one
    QString zeitVon, zeitBis;   // "hh:mm", empty = not typed
    int lfdNr001 = 0, lfdNr005 = 0, lfdNr010 = 0, lfdNr010A = 0, lfdNr030 = 0, lfdNr061 = 0;
    QString zuordnung;          // catalogue of lfdNr030, written as Zuordnung1
    bool faktPos = false;
    // The opened entry as read (SELECT *): a change writes only what the user changed against it. Empty (a
    // new entry, a caller without it): every field of the card is written.
    core::GelesenerSatz gelesen;
    // Columns whose fields show what they showed when the entry was read: they go back exactly as read.
    QStringList wieBeimLesen;
};

enum class KKFeld { Keins, Datum, Art, Text };
struct KKPruefung {
    KKFeld feld = KKFeld::Keins;
    QString meldung;
};
// The first missing required field and its message; a field of an opened entry left as read is not judged.
KKPruefung pruefeEingabe(const KKEingabe& e);

// Checks the entry (refused with the message of pruefeEingabe and the column of its field: DokDat, SA,
// Text), then writes it (new: next running number; changed: only the card's columns, of an opened entry
// only those the user changed, refused when another workstation changed one meanwhile) and sets
// GlModify. The key is the entry's running number. A proposed ticket gets its number in the same
// transaction, so two workstations never share one; `ticket` is the number stored.
struct KKErgebnis : core::WriteResult {
    int ticket = 0;
};
KKErgebnis speichereEintrag(core::TDataModule01& dm, const KKEingabe& e, const QDateTime& jetzt = QDateTime::currentDateTime());

struct KKGelesen {
    KKEingabe eingabe;
    bool angebot = false;   // kind "ANGEBOT": date, kind and text are not changed here
};
// The entry with this number; nullopt when there is none. Throws db::DbError.
std::optional<KKGelesen> leseEintrag(core::TDataModule01& dm, int lfdNr);

// Marks the entry deleted (LoeDat, LoeKenn) and sets GlModify.
core::WriteResult loescheEintrag(core::TDataModule01& dm, int lfdNr, const QDateTime& jetzt = QDateTime::currentDateTime());
QString loeschFrage(const QString& sa, const QDate& dokDat, const QString& text);
// Removes the resubmission date; errors are ignored.
void vorlageEntfernen(core::TDataModule01& dm, int lfdNr);

// Order check: the number of orders with this number (of the contact, when given). Throws db::DbError.
int auftragPruefen(core::TDataModule01& dm, int lfdNr001, const QString& atrNr);
// The order field check of the entry and the billing input: "0" stands for no order; any other text is
// accepted when the order check finds it. A failing query counts as not found.
bool auftragAkzeptiert(core::TDataModule01& dm, int lfdNr001, const QString& atrNr);
// The order number the order form is opened with: the entry input's, else the billing input's, else
// empty ("0" is no order).
QString auftragFuerAtrVw(const QString& eingabeAtr, const QString& faktAtr);
extern const QString kOhneAuftragsbezug;    // the label of order "0"
extern const QString kNichtAuftragsbezogen; // the label when the pick list is left without an order
extern const QString kAuftragFehlt;         // the error when a left order field is not accepted

// Shows the offer PDF of an "ANGEBOT" entry: the text's first word, a plain name, in the invoice folder's
// "ReAus\20" + the text's 2nd and 3rd character, as core::zeigeImOrdner shows it.
bool angebotZeigen(const core::TDataModule01& dm, const QString& text);

// ---- tickets ------------------------------------------------------------------------------------

// The highest ticket number of the table plus one: a proposal to show, drawn for good by the save.
int neueTicketNummer(core::TDataModule01& dm);
// A contact's entries with a ticket (ticket 0: every ticket), open ones only when asked, by ticket.
// Throws db::DbError.
db::Rows ticketUebersicht(core::TDataModule01& dm, int lfdNr001, int ticket, bool nurOffene);
// Sets every undone entry of the contact with that ticket as done now; entries done before keep their
// date.
struct TicketErgebnis : core::WriteResult {
    int geschlossen = 0;   // entries set done
};
TicketErgebnis ticketSchliessen(core::TDataModule01& dm, int lfdNr001, int ticket, const QDateTime& jetzt = QDateTime::currentDateTime());
QString ticketSchliessenFrage(int ticket);
// The information when another workstation took the proposed ticket number before the save.
QString ticketVergebenHinweis(int vorgeschlagen, int gespeichert);

// ---- pick lists ---------------------------------------------------------------------------------

enum class PickListe { Kontakte, Personal, Arten, Auftraege };

// The pick lists of one opened card, each read once with the columns it shows (orders once per contact
// in tenant mode). invalidate() drops a list that another window may have changed.
class KarteiPicklisten {
public:
    explicit KarteiPicklisten(core::TDataModule01& dm) : dm_(dm) {}
    const db::Rows& liste(PickListe l, int lfdNr001 = 0);   // throws db::DbError
    void invalidate(PickListe l);
    const QList<EingabeArt>& arten();
    int ladevorgaenge() const { return loads_; }

private:
    core::TDataModule01& dm_;
    QHash<int, db::Rows> cache_;
    QHash<int, db::Rows> auftraege_;
    std::optional<QList<EingabeArt>> arten_;
    int loads_ = 0;
};

// The rows of a list whose column contains the typed text (any case), and the one row whose column
// equals it (both trimmed) when that row is the only one found.
struct Treffer {
    db::Rows rows;
    std::optional<db::Row> genau;
};
Treffer suche(const db::Rows& liste, const QString& spalte, const QString& getippt);

// The staff check of the inputs: the name label's text for the typed number ("Super User" for "000", "0"
// and "999"; "Name1, Name2" when exactly one personnel number equals it), nullopt when the staff pick
// list must open. Throws db::DbError.
// Both inputs show a staff member's running number as well (presets, opened positions), so a number that is
// no personnel number but a staff member's running number is known too.
std::optional<QString> maPruefung(KarteiPicklisten& listen, const QString& getippt);
// The same check with the staff member it names: the name and the running number to store (a personnel
// number stands for its staff member, whose running number may differ; the super user codes keep their number).
struct MaTreffer {
    QString name;
    int lfdNr005 = 0;
};
std::optional<MaTreffer> maSuchen(KarteiPicklisten& listen, const QString& getippt);
// What a staff field shows for a staff member: its personnel number, the running number only when it has
// none (or is not listed). Empty for none. Does not throw.
QString maPersNr(KarteiPicklisten& listen, int lfdNr005);

// ---- notes --------------------------------------------------------------------------------------

// File name of a card's note: contacts "BES", staff members "BESMA", objects "BESOB", each with six
// digits and ".rtf"; "NOTIZ.rtf" for a card without any of them.
QString notizDateiName(int lfdNr001, int lfdNr005, int lfdNr010);
// The note file in "notizen" of the data folder `datenOrdner` (as configured or native; made when missing on
// a drive that is there), ready for the editor. A staff member's or object's older "BES" file is copied to its own name while that does
// not exist yet. Empty, with `fehler` naming the folder, where the folder cannot be used.
QString notizDateiBereitstellen(const QString& datenOrdner, int lfdNr001, int lfdNr005, int lfdNr010, QString* fehler = nullptr);

} // namespace contacts
