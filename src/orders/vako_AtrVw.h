#pragma once
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/Grid.h"
#include "core/TableDataset.h"
#include "core/WriteResult.h"
#include "platform/Decimal.h"
#include "report/Report.h"

namespace db { class Row; using Rows = QList<Row>; }
namespace core { struct TDataModule01; }

// The order management (VAKO061): the order list with its filters, the record with its checks,
// numbering, save and delete, the client and executor of an order and its hour budget. The window
// (vako_AtrVw_form.h) shows what these rules answer.
namespace orders {

// ---- status ------------------------------------------------------------------------------------

// The box items ("0  Inaktiv" ...) and the text a chosen item becomes ("7 STORNIERT").
const QStringList& statusEintraege();
QString statusText(const QString& eintrag);
// Status as stored: at most 10 characters.
QString statusGespeichert(const QString& text);
// The warning shown before an order of this status is edited; empty when none.
QString statusHinweis(const QString& status, const QString& atrNrS, const QString& bezeichnung);

// ---- order numbers -----------------------------------------------------------------------------

// "2024-00017", in tenant mode with the client: "2024-00017-42". Numbers above five digits stay whole.
QString atrNrText(int jahr, qint64 nr, bool mandantenSystem, int lfdnrKunde);

// ---- the record --------------------------------------------------------------------------------

// What the record panel holds. Dates invalid = blank picker.
struct Auftrag {
    qint64 lfdNr = 0;          // 0: not yet saved
    QString atrNrS;            // drawn at the save of a new order
    int atrJahr = 0;
    qint64 atrNr = 0;
    QDate atrDatum, startDatum, endDatumPlan, endDatumTats;
    QString status;
    QString atrArt, atrKat;
    QString atrArtKz;          // kind number field
    int i_AtrArtKz = 0;        // kind number remembered when the field is empty
    QString bezeichnung, bemerkung;
    bool dauer = false;
    QString whAnz, whEinh;
    bool eigeneSeite = false;
    QString ausfuehrender;     // executor: staff LfdNr as typed or picked
    QString ausfName;
    int lfdnrAnag = 0;         // client
    QString anagName1, anagName2;
    QString dlDbNr, dlNr;      // provider labels when shown
    QString extDbNr;           // the client's own database, when it keeps one
    QString extAtrNrS;         // the customer's order this one is linked to; stored only with extDbNr
    QString bruttoStd, stdFaktor, nettoStd;   // German form
    QString atrOrgS;           // a follow-up order's predecessor: its number
    qint64 atrOrgLfdNr = 0;    // and its LfdNr
    core::GelesenerSatz gelesen;   // the row as read: a save writes only what differs from it
    QStringList wieBeimLesen;      // columns whose fields show what they showed at read: written as read
};

// Reads one order; false when there is none. Throws db::DbError.
bool lesen(core::TDataModule01& dm, qint64 lfdNr, Auftrag& a);

// The check before a save. It corrects the record as the panel does: a missing or too early planned
// end becomes start + 7, a blank actual end of a finished or cancelled order today.
struct Pruefung {
    QString meldung;   // the whole error box text; empty: may be saved
    QString feld;      // column whose field takes the focus
    bool ok() const { return meldung.isEmpty(); }
};
Pruefung BS_Plausi(Auftrag& a, bool mandantenSystem, const QDate& heute);

struct Speichern : core::WriteResult {
    QString atrNrS;
};
// Saves the record: a new order (lfdNr 0) draws its number of the planned start's year inside the
// saving transaction; a changed order keeps number and year and writes only the fields that differ from
// the row as read (core::postEdit: refused when another workstation changed one of them meanwhile). Runs BS_Plausi first (refused with its
// text, `a` corrected as the check does). On success `a` holds LfdNr and number; a failed write leaves
// it as it was.
Speichern speichern(core::TDataModule01& dm, Auftrag& a, const QDate& heute = QDate::currentDate());

// Before a deletion: the message that forbids it, else the question to ask. Throws db::DbError.
struct LoeschPruefung {
    QString verbot;
    QString frage;
};
LoeschPruefung loeschenPruefen(core::TDataModule01& dm, qint64 lfdNr);
// Deletes the order for good after the same checks, in one transaction; refused with the message
// that forbids it. The checks run under the order's row lock (auftragSperren), so content added on
// another workstation either is counted or finds the order gone.
core::WriteResult loeschen(core::TDataModule01& dm, qint64 lfdNr);
// Inside the caller's transaction: takes the row of the order `lfdNr` (or, for 0, of the order number
// `atrNrS`) until the transaction ends (FOR UPDATE on PostgreSQL; SQLite's write transaction holds the
// file). Every writer of an order's content and its deletion take it first. False when the order is gone.
// Throws db::DbError.
bool auftragSperren(core::TDataModule01& dm, qint64 lfdNr, const QString& atrNrS = {});
// The refusal of a write to the order `atrNrS` that another workstation deleted meanwhile.
QString auftragGeloescht(const QString& atrNrS);
// Number of content rows (VAKO051) and of record-card entries (distinct tenant and number, VAKO011).
int SQL_Atr_Inhalt(core::TDataModule01& dm, const QString& atrNrS);
// The rows that keep the order from being deleted (every link of the registry whose rule keeps it), the content by its number apart.
int Verwendungsnachweis_Atr(core::TDataModule01& dm, qint64 lfdNr);

// Fills missing client names of orders from their client; failures are ignored.
void Check_ANAGName1(core::TDataModule01& dm);

// ---- the list ----------------------------------------------------------------------------------

struct ListFilter {
    QString status;              // one digit, or empty for all
    bool ueberfaellig = false;
    int jahr = 0;                // displayed year, 0: none
    int kunde = 0;               // act_lfdnr001; a single firm's orders name it in ANAG_LfdNr
    bool kundeGewaehlt = false;  // b_kdnrsel
    QString artKz;               // kind number when the kind filter is ticked
    QString sortFeld = QStringLiteral("StartDatum");
    bool absteigend = true;
};
// The sort field of a title click (column 0 to 10); empty for the default order.
QString sortFeld(int spalte);
core::GridQuery liste(core::TDataModule01& dm, const ListFilter& f, const QDate& heute = QDate::currentDate());
// Column layout of the grid: field, title, width in pixels.
struct Spalte {
    QString feld, titel;
    int breite;
};
QList<Spalte> spalten(bool mandantenSystem);

// Row colour and font of a list row.
struct ZeilenStil {
    QColor farbe;
    bool durchgestrichen = false;   // italic and struck through
};
ZeilenStil zeilenStil(const db::Row& row, const QDate& heute = QDate::currentDate());
// The same for the rows of one list: the columns are looked up once, at the first row.
class ZeilenStile {
public:
    explicit ZeilenStile(const QDate& heute = QDate::currentDate()) : heute_(heute) {}
    ZeilenStil operator()(const db::Row& row);

private:
    QDate heute_;
    bool bereit_ = false;
    int status_ = -1, abr_ = -1, erl_ = -1, endeIst_ = -1, start_ = -1, startIst_ = -1, endePlan_ = -1;
};

// How the day a value holds compares with `d` (< 0 before, 0 the same, > 0 after); a value that is
// no date counts as after. Text dates compare as ISO text (`dIso`), without being parsed.
int vergleiche(const QVariant& v, const QDate& d, const QString& dIso);

// The row to select: the order given (else the last row), or without one the row above the first
// order that has started by today.
int aktiveZeile(const db::Rows& rows, qint64 lfdNr, const QDate& heute = QDate::currentDate());

// The filters loosened just enough to list order `a` (as `lesen` gives it): the year of its planned
// start, and no status, overdue, kind or client filter that would hide it.
ListFilter filterMit(const ListFilter& f, const Auftrag& a);
// The LfdNr of the order of that number; 0 when there is none. Throws db::DbError.
qint64 lfdNrZu(core::TDataModule01& dm, const QString& atrNrS);

// ---- client, executor, hours -------------------------------------------------------------------

struct Kunde {
    int lfdNr = 0;
    QString name1, name2, suchName, ort, kdNr, extDbNr;
    QString panr() const;      // "KdNr/LfdNr", "-/-" without client
    QString zeile1() const;    // "Name1, Name2"
    QString zeile2() const;    // "LfdNr >SuchName< Ort"
};
// The client of an order; lfdNr 0 when there is none or it cannot be read.
Kunde Lies_AGANdaten(core::TDataModule01& dm, int lfdnr001);

// The question before another client is given to an order being edited ("A") or created.
QString kundeFrage(QChar modus, const QString& atrNrS, const QString& suchName, const QString& ort);

// Staff that can carry out an order (not the "administrator" user).
core::GridQuery mitarbeiterListe(core::TDataModule01& dm);
// One staff member with the columns of that list, by running number; none when there is no such one.
std::optional<db::Row> mitarbeiter(core::TDataModule01& dm, qint64 lfdNr);

// The hour panel: shown for kinds whose category does not begin "SPP".
bool stundenSichtbar(const QString& atrArt, const QString& atrKat);

struct Stunden {
    QString meldung;           // not empty: a field is no number
    platform::Decimal netto;
    QString nettoText;         // "9,00"
    QString gesBrutto, gesNetto;   // "7:30", "9:00"
    bool ok() const { return meldung.isEmpty(); }
};
// Net hours = gross x factor, and the "gesamt" labels; both texts in German form. Empty texts: ok
// without labels.
Stunden nettoStunden(const QString& brutto, const QString& faktor);
// "H:MM" of hours.
QString stundenLabel(const platform::Decimal& stunden);

// Budget, booked and open time of a saved order as "HH:MM"; all "00:00" when they cannot be read.
struct Zeiten {
    QString gesBrutto, gesNetto, erbrBrutto, erbrNetto, restBrutto, restNetto;
};
Zeiten zeiten(core::TDataModule01& dm, const Auftrag& a);

// ---- commands ----------------------------------------------------------------------------------

// The warning before the content editor opens for an order whose status is above "0"; empty for none.
QString inhaltStatusHinweis(const QString& status, const QString& atrNrS);
// The note before the content editor opens for an order whose objects are kept in the client's database.
QString inhaltFremdDbHinweis(const QString& kundeName1);

// ---- list request ------------------------------------------------------------------------------

// The orders of a year, of one executor (`ma`, a staff LfdNr) and one client (`kunde` > 0) when given.
// An executor that is no number matches no order.
core::GridQuery Listen_SQL(core::TDataModule01& dm, int jahr, const QString& ma, int kunde);
// The list's titles: the heading, the year, and the executor and client when given.
QStringList listenTitel(const QString& jahr, const QString& ma, const QString& kunde);
// The rows of the list under those titles.
report::Report auftragsListe(core::TDataModule01& dm, const db::Rows& rows, const QStringList& titel,
                             const QDate& heute = QDate::currentDate());
extern const QString kListeOhneJahr;
extern const QString kListeLeer;

// Messages the rules give.
extern const QString kKeinAuftraggeber;
extern const QString kStatusBemerkung;
extern const QString kInhaltVorhanden;   // %1 title, %2 count
extern const QString kWiederholungKeineZahl;

} // namespace orders
