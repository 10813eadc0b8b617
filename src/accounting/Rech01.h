#pragma once
#include <optional>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

#include "accounting/BuchPar.h"
#include "accounting/RechDokument.h"
#include "core/Grid.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "platform/DateiImOrdner.h"
#include "platform/Decimal.h"
#include "report/Layout.h"

namespace core { struct TDataModule01; }

// The invoice run: open billing positions (VAKO060) of one customer or of all customers become
// invoices, credit notes or offers. Each customer's document is read and laid out first; then the
// number is drawn, and the invoice row, its postings, the positions' state and the archive PDF are
// written in one short transaction, so a run that stops anywhere leaves each customer fully invoiced
// or untouched. The archive PDF is written as "<name>.pdf.part" before and renamed after the commit;
// a leftover ".part" of a killed run is settled by the next run (renamed when its invoice row exists,
// removed otherwise).
namespace accounting {

extern const QString kRech01Window;   // "TFrmVAKO_Rech01"

// Position states: NULL, empty and blank are open.
QString offenBedingung(const QString& spalte = QStringLiteral("Status"));

// The customers with open positions of the last 1095 days, by running number.
core::GridQuery kundenListe(core::TDataModule01& dm);
core::GridQuery rechnungsListe(int lfdNr001);
core::GridQuery angebotsListe(int lfdNr001);
// The positions shown for the customer (invoice mode: open, 'T' or 'X' without invoice number; offer
// mode: 'A' or '9' without offer number).
core::GridQuery positionsAnzeige(int lfdNr001, bool angebot);
// The positions an output prints (invoice: open or 'T' without invoice number; offer: 'A' marked).
db::Rows druckPositionen(db::Connection& c, int lfdNr001, bool angebot);
// Net sum of what an output would print.
platform::Decimal nettoSumme(db::Connection& c, int lfdNr001, bool angebot);
// Net sum of the marked positions (LfdNrX 1) among them.
platform::Decimal markierteSumme(db::Connection& c, int lfdNr001, bool angebot);

// Block / release a position: open -> 'X', 'X' -> blank, 'A' -> '9', '9' -> 'A', anything else -> blank.
// Refused for a position an invoice run put on an invoice (ReNr) since the list was read, and, given the
// state the list showed (`gezeigt`), when the position holds another one now: the user's click meant the
// state he saw.
core::WriteResult positionSperren(core::TDataModule01& dm, qint64 lfdNr060, const std::optional<QString>& gezeigt = std::nullopt);
// The customer's invoicing block: TreeSort3 "NEIN" <-> empty; refused as above when the customer holds
// another state than the list showed (`gezeigt`).
core::WriteResult kundeSperren(core::TDataModule01& dm, int lfdNr001, const std::optional<QString>& gezeigt = std::nullopt);
// The selection mark LfdNrX (1 marked for an offer, 0 not) of the positions.
core::WriteResult markeSetzen(core::TDataModule01& dm, const QList<qint64>& lfdNr060, int marke);

struct KundenErgebnis {
    int lfdNr001 = 0;
    core::WriteResult status;   // Saved also for "nothing to invoice" (leer) and "not booked"
    bool leer = false, gebucht = false;
    QChar art;
    QString nummer, dokumentName, archiv;
    platform::Decimal brutto{0, 2};
    // The document went out (printed, shown for booking) with this number, 0 when it did not go out.
    int jahr = 0;
    qint64 ausgegebenNr = 0, gebuchtNr = 0;
    bool neuNummeriert() const { return gebucht && ausgegebenNr > 0 && ausgegebenNr != gebuchtNr; }
};

// What the user reads when a document that went out was not booked (the printout must go), or was
// booked under another number than it carries (the printout must go, the original is printed again).
QString buchungsFehlerText(const KundenErgebnis& e);
QString neuNummeriertText(const KundenErgebnis& e);

struct LaufZeiten {
    qint64 renderNs = 0, pdfNs = 0, buchenNs = 0;
    int belege = 0;
};

class Rechnungslauf {
public:
    explicit Rechnungslauf(core::TDataModule01& dm);

    QChar art = QLatin1Char('E');   // 'E' invoice (credit note when negative), 'A' offer, 'P' trial
    QDate datum = QDate::currentDate();
    bool angebotMitSumme = true;
    QPageLayout::Orientation ausrichtung = QPageLayout::Portrait;   // the printer group's

    // Shows or prints the document with its number before it is booked; false: not booked, nothing
    // written. Unset: booked without output (the run to PDF).
    std::function<bool(const RechDokument&, const report::Document&)> ausgabe;
    // After a document was booked (the copy of an invoice is printed here).
    std::function<void(const RechDokument&, const KundenErgebnis&)> nachBuchung;
    // Before each customer: its index, the count and its number; false cancels the run there.
    std::function<bool(int i, int n, int lfdNr001)> fortschritt;
    // Tests: called inside the booking transaction just before its commit.
    std::function<void(int lfdNr001)> vorCommit;

    KundenErgebnis einKunde(int lfdNr001);
    // Every customer in turn; stops when `fortschritt` says so. Customers without positions are skipped.
    QList<KundenErgebnis> laufen(const QList<int>& kunden);
    bool abgebrochen() const { return abgebrochen_; }

    // A booked invoice made again from its invoiced positions, with its number and date: the archive
    // PDF is written again (in the folder of this run's year); nothing in the database changes.
    KundenErgebnis neuErstellen(int reJahr, int reNr);
    // The archive PDF of a booked invoice, as the run names it.
    QString archivPfad(int reJahr, int reNr, int lfdNr001) const;

    // Settles the ".part" files (and their temporary files) a killed run left in the archive folder of the
    // year. Only files older than `vor` are touched: a younger one may be another workstation's booking under way.
    int aufraeumen(int jahr, const QDateTime& vor = QDateTime::currentDateTime().addSecs(-60));
    // The archive folder of the year as this workstation maps it; "" when its drive does not exist.
    QString archivOrdner(int jahr) const;
    // The archive folder of the year, made when missing. Refused, naming the folder, when its drive does not
    // exist or it cannot be made: then nothing may be booked.
    core::WriteResult archivBereit(int jahr) const;
    // The archive folder of the year opened: every write, rename and removal of the run acts on it.
    platform::OffenerOrdner archiv(int jahr, bool anlegen = false) const;

    LaufZeiten zeiten;

private:
    KundenErgebnis buchen(int lfdNr001, RechDokument& d, const report::Document& roh, const db::Rows& pos);

    core::TDataModule01& dm_;
    bool abgebrochen_ = false;
    // What the run reads once for all its customers, kept while laufen() lasts.
    struct Vorrat {
        LaufVorrat dokument;
        std::optional<StandardKonten> konten;
        std::optional<Rechnungen> re;   // its journal keeps the accounts it checked
        Rechnungen& rechnungen(core::TDataModule01& dm) {
            if (!re) {
                re.emplace(dm);
                re->journal().kontenBehalten();
            }
            return *re;
        }
    };
    std::optional<Vorrat> vorrat_;
};

} // namespace accounting
