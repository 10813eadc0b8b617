/*
 * Drives the window for incoming payments as a user does, by typing, clicking and answering its
 * questions, and then reads the invoice table VAKO062 and the posting table VAKO065 to see what
 * was booked. A test books its invoices, hands wennModal a callback that works the window, and
 * opens the window; the callback has run when the opening call returns. Answers have to be queued
 * in msgs_ before the click that raises the questions, in the order they are asked. A failed
 * ASSERT inside the callback leaves the callback alone, so tests set `gelaufen` at its end and
 * check it outside.
 */
#include "accounting/Rechnung.h"
#include "accounting/ZahEinVw_form.h"
#include "RechDaten.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "support/Aufzeichnung.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using accounting::TFrmVAKO_ZahEinVw;
using platform::Decimal;
using platform::MsgAnswer;
using testsupport::kind;

namespace {

// Starts each test with the chart, two customers and one invoice of customer 2. That invoice
// explains the row counts: a window opened for customer 1 leaves it out, one opened from the menu
// lists it as well.
class ZahlungsFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function only, so the failure
        // is asked for here before dm() and its database are used.
        if (HasFatalFailure()) return;
        // Rates and accounts come first because rechnung() at the end of this method computes its
        // tax from them and books to them.
        testrech::grundlage(dm(), ordner_.path());
        // The account that the tests reach by typing "1" or "1210" and in whose postings they look
        // for the payment.
        core::insertRecord(dm().db(), "VAKO022",
                           core::Record{{"Mandant", 1}, {"LfdNr", 41}, {"Konto", "1210"}, {"KontoBez", "Bank 1"}, {"KtoArt", 1}, {"Verwendung", 1}});
        testrech::kunde(dm(), 1, "Ahrensburg");
        testrech::kunde(dm(), 2, "Bargteheide");
        // Has to come before the first WindowRegistry::open, which is given the window by its
        // registered name.
        TFrmVAKO_ZahEinVw::registerWindow();
        TFrmVAKO_ZahEinVw::gemerktesKonto.clear();   // as at the start of the program
        rechnung(2);   // another customer's: never listed for customer 1
    }
    // Books an invoice through the accounting code and returns its LfdNr in VAKO062. The date is
    // ten days back but not before 1 January: on 5 January the test would get 26 December, so it
    // takes 1 January and the invoice still counts in this year's turnover. A negative net amount
    // makes a credit note, -8000 cents giving -95.20 gross.
    qint64 rechnung(int kunde, qint64 nettoCent = 8000) {
        accounting::Position p;
        p.betrag = Decimal(nettoCent, 2);   // 80.00 + 19 % = 95.20
        // Decimal takes the digits and the number of decimals, so 1900 with 2 is 19.00, the first
        // rate set by testrech::saetze.
        p.steuer = Decimal(1900, 2);
        accounting::Beleg b;
        b.lfdNr001 = kunde;
        b.suchName = "KUNDE";
        // within this year, whatever the day the test runs
        b.datum = std::max(QDate::currentDate().addDays(-10), QDate(QDate::currentDate().year(), 1, 1));
        b.faellig = b.datum.addDays(14);
        // The totals are filled in before booking because the booking receives them with the
        // document. EXPECT is used here since ASSERT cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(accounting::berechneSummen(accounting::mwstSaetze(dm()), {p}, b.summen).ok());
        const auto g = accounting::Rechnungen(dm()).rechnungBuchen(b, accounting::BuchParameter(dm()).konten());
        EXPECT_TRUE(g.ok()) << g.message.toStdString();
        return g.lfdNr;
    }

    // The window as the menus (ext false) or the record card open it.
    void oeffne(bool ext, int kunde = 0, qint64 re = 0) {
        // The four values follow the order of the four names. A customer or invoice number of 0
        // stands for none, so oeffne(false) is the call from the menu, and oeffne(true, 1, re)
        // opens customer 1 with the invoice re given.
        core::WindowRegistry::open(nullptr, dm(), {accounting::kZahEinVwWindow, "Zahlungseingang",
                                                   {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"}, {ext, kunde, re, QString()}});
    }
    // Saves; once booked "Weiteren Zahlungseingang erfassen?" is answered No and the window closes, else (refused,
    // or back to the amount) it is left without saving.
    void speichern(TFrmVAKO_ZahEinVw& f, bool gebucht) {
        // Queued before the click, since the question is asked while click() is still running.
        // Questions that come earlier in the same save must have been queued by the caller
        // already, as the answers are used up in order.
        if (gebucht) msgs_.answerNext(MsgAnswer::No);
        f.BtnSpeichern->click();
        // A window still open holds typed input, and closing it asks twice: whether to drop the
        // input, then whether to close. Both are answered with Yes so that the modal call can
        // return.
        if (f.isVisible()) {
            msgs_.answerNext(MsgAnswer::Yes);
            msgs_.answerNext(MsgAnswer::Yes);
            f.BtnSchliessen->click();
        }
    }
    // Sends the double-click straight to the widget, without the single clicks before it.
    // sendEvent returns after the event was handled, so the caller can check the result on its
    // next line, and questions raised by it must be queued beforehand.
    static void doppelklick(QWidget* w) {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // Serves as drive R for the test and is removed together with the fixture, so archived PDFs do
    // not carry over to the next test.
    QTemporaryDir ordner_;
    // Holds the queued answers and the messages shown. Tests call clear() before a step whose
    // messages they check, else a text from an earlier step would satisfy contains().
    platform::ScriptedMessages msgs_;
};

// Takes 88,40 on an invoice of 95,20, which is 6,80 short, and runs through the answers to the two
// questions that follow. As a part payment it adds two postings and leaves the invoice open; as a
// discount it adds five and settles it. The received total is 88.40 in both, so the discount is
// not counted as money received. Going back books nothing, and Enter does the same as "Ja" to
// going back.
TEST_F(ZahlungsFenster, APaymentTypedWithACommaIsBookedAsTheUserAnswers) {
    struct Fall {
        const char* name;
        QList<int> antworten;   // 1 Ja, 0 Nein, -1 Enter: "ZURÜCK?", then "als SKONTO?"
        const char* gesEingang;
        const char* erlKz;
        // Doubles as the sign for whether the save goes through: above 0, speichern() queues the
        // answer to the question about a further payment.
        int neueZeilen;
    } const faelle[]{
        {"Teilzahlung", {0, 0}, "88.40", "N", 2},
        {"Skonto", {0, 1}, "88.40", "J", 5},
        {"zurück", {1}, "0.00", "N", 0},
        {"Enter", {-1}, "0.00", "N", 0},
    };
    // The cases share one database, so invoices and postings pile up. That is why each pass makes
    // its own invoice, picks the last row and compares posting counts as a difference.
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const qint64 re = rechnung(1);
        {
            // The block around these lines ends the life of `pdf`, which closes the file and
            // writes out its buffer before the window looks for it.
            const db::Row a = *conn().first("SELECT ReJahr, ReNr FROM VAKO062 WHERE LfdNr=?", {re});
            // The same folder the program reaches as R:\Rechnungen, with a subfolder per invoice
            // year. The test file has to lie exactly there for the PDF button to appear.
            const QString ordner = ordner_.path() + "/Rechnungen/ReAus/" + a.str("ReJahr");
            QDir().mkpath(ordner);
            // The name is built by the program's own function, and "VAKO_001" must match the
            // database name set by testrech::saetze.
            QFile pdf(ordner + "/" + accounting::rechnungsName("VAKO_001", a.toInt("ReJahr"), a.str("ReNr"), 1) + ".pdf");
            // 9 is the length of the text written, newline included, so a short write ends the
            // test here and not later at a missing button.
            ASSERT_TRUE(pdf.open(QIODevice::WriteOnly) && pdf.write("%PDF-1.4\n") == 9);
        }
        // Counted after rechnung(), so the invoice's own postings are not taken for those of the
        // payment.
        const int zeilenVorher = conn().scalar("SELECT COUNT(*) FROM VAKO065").toInt();
        msgs_.clear();
        bool gelaufen = false;
        testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
            // a failed check still ends the window
            const testsupport::SchliesseAmEnde schluss(f);
            // the customer's invoices only, the newest chosen
            ASSERT_EQ(f.GridRe->model()->rowCount(), conn().scalar("SELECT COUNT(*) FROM VAKO062 WHERE LfdNr_VAKO001=?", {1}).toInt());
            // With no invoice loaded the button is disabled, and calling speichern() directly is
            // refused too. The rule therefore does not depend on the button alone.
            EXPECT_FALSE(f.BtnSpeichern->isEnabled());
            EXPECT_FALSE(f.speichern());
            EXPECT_TRUE(msgs_.contains("Bitte wählen Sie zuerst eine Rechnung aus!"));
            // New invoices are added at the end of the list, so the last row is the one booked in
            // this pass. In the later passes, invoices of earlier cases can stand above it.
            testsupport::klickeZeile(f.GridRe, f.GridRe->model()->rowCount() - 1);
            // its PDF was archived by the invoice run: the sign shows and opens it
            EXPECT_FALSE(f.BtnPdf->isHidden());
            // Has to exist before the click, as it records the target the window asks to have
            // opened.
            testsupport::Aufzeichnung auf;
            f.BtnPdf->click();
            EXPECT_TRUE(QString::fromStdString(auf.ziele()).endsWith(".pdf")) << auf.ziele();
            // Choosing a row is not enough: this click loads the invoice, after which its amount
            // is shown and can be paid.
            f.BtnBearbeiten->click();
            EXPECT_EQ(f.LblReBetrag->text(), "95,20");
            // an account outside the chart is refused
            f.CmbKonto->lineEdit()->clear();
            testsupport::tippe(f.CmbKonto->lineEdit(), "1299");
            testsupport::tippe(f.EdtBetrag, "88,40");
            EXPECT_FALSE(f.speichern());
            EXPECT_TRUE(msgs_.contains("Bitte wählen Sie ein korrektes Konto aus!"));
            // The refused account and the amount stay in the window, so just the account is
            // replaced; "88,40" typed above is the amount saved below.
            f.CmbKonto->lineEdit()->clear();
            testsupport::tippe(f.CmbKonto->lineEdit(), "1");
            // An Enter is queued as a key press, not as an answer, so the case tests which button
            // the question has as its default.
            for (int a : fall.antworten) {
                if (a < 0) msgs_.pressEnterNext();
                else msgs_.answerNext(a ? MsgAnswer::Yes : MsgAnswer::No);
            }
            speichern(f, fall.neueZeilen > 0);
            gelaufen = true;
        });
        core::WindowRegistry::open(nullptr, dm(), {accounting::kZahEinVwWindow, "Zahlungseingang", {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"},
                                                   {true, 1, 0, QString()}});
        ASSERT_TRUE(gelaufen);
        const db::Row r = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {re});
        EXPECT_EQ(Decimal::fromDb(r.value("GesEingang"), 2).toString(), fall.gesEingang);
        // A blank ErlKz counts as "N" here: both mean an invoice that is not settled.
        EXPECT_EQ(r.str("ErlKz").trimmed().isEmpty() ? QString("N") : r.str("ErlKz"), fall.erlKz);
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065").toInt() - zeilenVorher, fall.neueZeilen);
        // Money received stands on the bank account with a minus sign. The value is -88.40 with
        // and without discount, because the 6,80 never reached the bank.
        if (fall.neueZeilen) {
            EXPECT_EQ(Decimal::fromDb(conn().scalar("SELECT Betrag FROM VAKO065 WHERE VKonto='1210' AND ReferenzNr=?", {r.value("ReferenzNr")}), 2)
                          .toString(),
                      "-88.40");
        }
    }
}

// Opened from the menu, the window lists three invoices: two made here and the one of customer 2
// from SetUp. The number is typed as year and invoice number without a separator, and Return on
// the list loads the invoice found.
TEST_F(ZahlungsFenster, FromTheMenuTheTypedNumberFindsTheInvoiceOfTheYear) {
    rechnung(1);
    const qint64 re = rechnung(1);
    const db::Row r = *conn().first("SELECT ReJahr, ReNr FROM VAKO062 WHERE LfdNr=?", {re});
    bool gelaufen = false;
    testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
        const testsupport::SchliesseAmEnde schluss(f);
        // every customer's open invoices
        EXPECT_EQ(f.GridRe->model()->rowCount(), 3);
        f.EdtReNr->clear();
        testsupport::tippe(f.EdtReNr, r.str("ReJahr") + r.str("ReNr"));
        testsupport::taste(f.GridRe, Qt::Key_Return);
        EXPECT_EQ(f.EdtReNr->text(), r.str("ReJahr") + r.str("ReNr"));
        // The number field is locked while an invoice is loaded. The tests below use this as the
        // sign that tells a loaded invoice from the list.
        EXPECT_FALSE(f.EdtReNr->isEnabled());
        f.CmbKonto->lineEdit()->clear();
        testsupport::tippe(f.CmbKonto->lineEdit(), "1210");
        // a dunning date that is none keeps the input
        testsupport::tippe(f.EdtMahn[0], "31.02.2026");
        testsupport::tippe(f.EdtBetrag, "95.20");   // a lone point is the decimal comma
        // The refusal is for the date alone. The amount must survive it, since it is not typed
        // again before the save that succeeds.
        EXPECT_FALSE(f.speichern());
        EXPECT_TRUE(msgs_.contains("ungültiges Datum"));
        f.EdtMahn[0]->clear();
        EXPECT_EQ(f.EdtBetrag->text(), "95,20");
        // 95,20 invoiced less 95,20 typed. The balance already counts the amount in the field,
        // before anything is saved.
        EXPECT_EQ(f.LblSaldo->text(), "0,00");
        // the customer's turnover: two invoices of 95,20 this year, the payment not saved yet
        f.BtnKdNr->click();
        EXPECT_FALSE(f.LblUmsatz->isHidden());
        // Customer 2's invoice is listed as well but is not in this sum. Both figures are equal
        // because the typed amount does not lower the open one until it is booked.
        EXPECT_EQ(f.LblUmsatz->text().split('\n').value(0), "akt.Jahr: 190,40  offen: 190,40");
        // The same button hides the panel again.
        f.BtnKdNr->click();
        EXPECT_TRUE(f.LblUmsatz->isHidden());
        // The full amount raises no question about a shortfall, so the single answer is for the
        // further payment.
        msgs_.answerNext(MsgAnswer::No);
        f.BtnSpeichern->click();
        gelaufen = true;
    });
    core::WindowRegistry::open(nullptr, dm(), {accounting::kZahEinVwWindow, "Zahlungseingang", {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"},
                                               {false, 0, 0, QString()}});
    ASSERT_TRUE(gelaufen);
    const db::Row n = *conn().first("SELECT ErlKz, GesEingang FROM VAKO062 WHERE LfdNr=?", {re});
    EXPECT_EQ(n.str("ErlKz"), "J");
    EXPECT_EQ(Decimal::fromDb(n.value("GesEingang"), 2).toString(), "95.20");
}

// The invoice is written straight into VAKO062, without the postings rechnung() would have made,
// so its reference number 999 leads to nothing in VAKO065. Loading it must report this and end the
// window, which was opened for this one customer.
TEST_F(ZahlungsFenster, ForOneCustomerAnInvoiceWithoutPostingsClosesTheWindow) {
    core::insertRecord(dm().db(), "VAKO062",
                       core::Record{{"Mandant", 1}, {"LfdNr", 900}, {"ReJahr", 2020}, {"ReNr", 9}, {"LfdNr_VAKO001", 1}, {"ReDat", QDate(2020, 3, 1)},
                                    {"ReBetrag", "50.00"}, {"GesEingang", "0"}, {"ErlKz", "N"}, {"ReferenzNr", 999}});
    bool gelaufen = false;
    testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
        // Row 0 is customer 1's only invoice in this test.
        testsupport::klickeZeile(f.GridRe, 0);
        f.BtnBearbeiten->click();
        EXPECT_TRUE(msgs_.contains("Keine Buchungssätze für gesuchte Referenz-Nr: 999 gefunden!"));
        // The window may close after the click has returned, so the test waits up to 3 seconds for
        // it before checking.
        testsupport::warteBis([&] { return !f.isVisible(); }, 3000);
        EXPECT_FALSE(f.isVisible());
        // Ends a window that failed to close; without it the opening call would not return and the
        // test run would stand still.
        if (f.isVisible()) f.done(0);
        gelaufen = true;
    });
    core::WindowRegistry::open(nullptr, dm(), {accounting::kZahEinVwWindow, "Zahlungseingang", {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"},
                                               {true, 1, 0, QString()}});
    ASSERT_TRUE(gelaufen);
}

// 150,00 is typed on an invoice of 95,20. On leaving the field the amount is cut to 95,20, so the
// 54,80 above it is not booked and the invoice is settled exactly.
TEST_F(ZahlungsFenster, AnOverpaymentTakesOnlyTheOpenAmount) {
    const qint64 re = rechnung(1);
    bool gelaufen = false;
    testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
        const testsupport::SchliesseAmEnde schluss(f);
        testsupport::klickeZeile(f.GridRe, f.GridRe->model()->rowCount() - 1);
        f.BtnBearbeiten->click();
        f.CmbKonto->lineEdit()->clear();
        // "K" is the short code of the cash account 1000, where the posting is looked for at the
        // end.
        testsupport::tippe(f.CmbKonto->lineEdit(), "K");
        // The field has to be left here, as the cut is made then and the next lines read its
        // result before any save.
        testsupport::tippeUndVerlasse(f.EdtBetrag, "150,00");
        EXPECT_TRUE(msgs_.contains("Überzahlung können nicht auf die Rechnung gebucht werden."));
        EXPECT_EQ(f.EdtBetrag->text(), "95,20");
        // The window picks this status by itself once the amount covers the invoice. It leads to
        // ErlKz "J" below.
        EXPECT_TRUE(f.BtnStatus[0]->isChecked());
        msgs_.answerNext(MsgAnswer::No);
        f.BtnSpeichern->click();
        gelaufen = true;
    });
    core::WindowRegistry::open(nullptr, dm(), {accounting::kZahEinVwWindow, "Zahlungseingang", {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"},
                                               {true, 1, 0, QString()}});
    ASSERT_TRUE(gelaufen);
    const db::Row n = *conn().first("SELECT ErlKz, GesEingang, ReferenzNr FROM VAKO062 WHERE LfdNr=?", {re});
    EXPECT_EQ(n.str("ErlKz"), "J");
    EXPECT_EQ(Decimal::fromDb(n.value("GesEingang"), 2).toString(), "95.20");
    EXPECT_EQ(Decimal::fromDb(conn().scalar("SELECT Betrag FROM VAKO065 WHERE VKonto='1000' AND ReferenzNr=?", {n.value("ReferenzNr")}), 2).toString(),
              "-95.20");
}

// The PDF sign belongs to the current row, also when the arrow keys move it.
TEST_F(ZahlungsFenster, ThePdfSignFollowsTheRowMovedByKeys) {
    // Booked first and left without a PDF, so it is row 0; the one with a PDF is row 1. Moving
    // between the two must hide and show the button.
    rechnung(1);
    const qint64 mitPdf = rechnung(1);
    const db::Row a = *conn().first("SELECT ReJahr, ReNr FROM VAKO062 WHERE LfdNr=?", {mitPdf});
    const QString ordner = ordner_.path() + "/Rechnungen/ReAus/" + a.str("ReJahr");
    QDir().mkpath(ordner);
    QFile pdf(ordner + "/" + accounting::rechnungsName("VAKO_001", a.toInt("ReJahr"), a.str("ReNr"), 1) + ".pdf");
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly) && pdf.write("%PDF-1.4\n") == 9);
    // Closed by hand because `pdf` lives on to give its name to the comparison below. The content
    // must be on disk before the window opens.
    pdf.close();
    bool gelaufen = false;
    testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
        const testsupport::SchliesseAmEnde schluss(f);
        // Customer 2's invoice is not listed, so the row numbers used below are sure.
        ASSERT_EQ(f.GridRe->model()->rowCount(), 2);
        testsupport::klickeZeile(f.GridRe, 1);
        EXPECT_FALSE(f.BtnPdf->isHidden());
        // Goes to the invoice without a PDF and then back, so that both hiding and showing are
        // caused by a key and not by a click.
        testsupport::taste(f.GridRe, Qt::Key_Up);
        EXPECT_EQ(f.GridRe->currentIndex().row(), 0);
        EXPECT_TRUE(f.BtnPdf->isHidden());
        testsupport::taste(f.GridRe, Qt::Key_Down);
        EXPECT_FALSE(f.BtnPdf->isHidden());
        testsupport::Aufzeichnung auf;
        f.BtnPdf->click();
        // Just the file names are compared, so the way the window writes the folder does not
        // matter.
        EXPECT_EQ(QFileInfo(QString::fromStdString(auf.ziele())).fileName(), QFileInfo(pdf.fileName()).fileName());
        gelaufen = true;
    });
    core::WindowRegistry::open(nullptr, dm(), {accounting::kZahEinVwWindow, "Zahlungseingang", {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"},
                                               {true, 1, 0, QString()}});
    ASSERT_TRUE(gelaufen);
}

// The payment date is checked as the field is left, not first on saving.
TEST_F(ZahlungsFenster, TheDateIsCheckedOnLeavingTheField) {
    // Leaves the date field with five values: a day that does not exist, a year outside the range,
    // tomorrow, 100 days ago and today. Three months have at most 92 days, so 100 days ago is over
    // the limit on whatever day the test runs. In each case the typed text stays in the field, and
    // today is the one value that brings no message.
    rechnung(1);
    const QDate heute = QDate::currentDate();
    struct Fall {
        QString getippt, meldung, danach;
    } const faelle[]{
        {"31.02.2026", "ACHTUNG: ungültiges Datum!", "31.02.2026"},
        {"01.01.1899", "Das Datum im Feld \"Datum\" (01.01.1899) liegt außerhalb des erlaubten Bereichs.", "01.01.1899"},
        {heute.addDays(1).toString("dd.MM.yyyy"), "Das Eingangsdatum liegt in der Zukunft!", heute.addDays(1).toString("dd.MM.yyyy")},
        {heute.addDays(-100).toString("dd.MM.yyyy"), "ACHTUNG: Das Eingangsdatum liegt mehr als 3 Monate zurück!", heute.addDays(-100).toString("dd.MM.yyyy")},
        {heute.toString("dd.MM.yyyy"), "", heute.toString("dd.MM.yyyy")},
    };
    bool gelaufen = false;
    testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
        const testsupport::SchliesseAmEnde schluss(f);
        testsupport::klickeZeile(f.GridRe, 0);
        f.BtnBearbeiten->click();
        for (const Fall& fall : faelle) {
            SCOPED_TRACE(fall.getippt.toStdString());
            // Without this the message of the previous date could still be found and hide a
            // missing one.
            msgs_.clear();
            testsupport::tippeUndVerlasse(f.EdtDatum, fall.getippt);
            // An empty `meldung` asks for no message at all, which is stricter than the absence of
            // one certain text.
            if (fall.meldung.isEmpty()) EXPECT_TRUE(msgs_.shown().empty()) << msgs_.texts().join(" | ").toStdString();
            else EXPECT_TRUE(msgs_.contains(fall.meldung));
            EXPECT_EQ(f.EdtDatum->text(), fall.danach);
        }
        // a date refused on leaving is refused again on saving, nothing written
        testsupport::tippeUndVerlasse(f.EdtDatum, "31.02.2026");
        msgs_.clear();
        EXPECT_FALSE(f.speichern());
        EXPECT_TRUE(msgs_.contains("ungültiges Datum"));
        // The refused date still counts as typed input, so closing asks twice.
        msgs_.answerNext(MsgAnswer::Yes);
        msgs_.answerNext(MsgAnswer::Yes);
        f.BtnSchliessen->click();
        gelaufen = true;
    });
    core::WindowRegistry::open(nullptr, dm(), {accounting::kZahEinVwWindow, "Zahlungseingang", {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"},
                                               {true, 1, 0, QString()}});
    ASSERT_TRUE(gelaufen);
    // Looks at the whole table: no invoice, customer 2's included, may have received money.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO062 WHERE GesEingang<>?", {0}).toInt(), 0);
}

// Typed input, the amount or a dunning date alike, goes only when the user drops it: every way back to the
// list or out of the window asks, and "Nein" or Enter keeps the input in the window.
TEST_F(ZahlungsFenster, TypedInputIsDroppedOnlyWhenTheUserSaysSo) {
    // Four ways out, each with the amount and with the first dunning date typed, and each of these
    // with every answer in kJaNeinEnter. One invoice serves them all because no pass may save
    // anything, which the last check confirms.
    rechnung(1);
    struct Weg {
        const char* name;
        std::function<void(TFrmVAKO_ZahEinVw&)> tun;
        bool schliesst;   // "Ja" ends the window: its second question is answered "Ja" too
        // BtnRechnung is disabled when the window is opened for one customer, so that way is tried
        // from the menu instead.
        bool fuerKunde = true;   // opened for customer 1, else from the menu
    };
    const Weg wege[]{
        {"Schließen", [](TFrmVAKO_ZahEinVw& f) { f.BtnSchliessen->click(); }, true},
        {"Escape", [](TFrmVAKO_ZahEinVw& f) { testsupport::taste(f.EdtBetrag, Qt::Key_Escape); }, true},
        {"Zurück", [](TFrmVAKO_ZahEinVw& f) { f.BtnZurueck->click(); }, false},
        {"Rechung", [](TFrmVAKO_ZahEinVw& f) { f.BtnRechnung->click(); }, false, false},
    };
    for (const Weg& weg : wege)
        for (int feld = 0; feld < 2; ++feld)
            for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
                SCOPED_TRACE(std::string(weg.name) + (feld ? " Mahnstufe 1 " : " Betrag ") + antwort.name);
                msgs_.clear();
                bool gelaufen = false;
                testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
                    const testsupport::SchliesseAmEnde schluss(f);
                    // Loads the row the list stands on at opening; no row has to be clicked first.
                    f.BtnBearbeiten->click();
                    QLineEdit* e = feld ? f.EdtMahn[0] : f.EdtBetrag;
                    const QString getippt = feld ? QStringLiteral("01.02.2026") : QStringLiteral("50,00");
                    testsupport::tippe(e, getippt);
                    antwort.naechste(msgs_);
                    // Closing asks a second time after "Ja", while the ways back to the list do
                    // not. An answer queued without need would be left for a later question.
                    if (antwort.ja() && weg.schliesst) msgs_.answerNext(MsgAnswer::Yes);
                    weg.tun(f);
                    if (antwort.ja()) {
                        // After "Ja" the window is gone or it is back at the list, where the
                        // number field can be used again.
                        EXPECT_TRUE(!f.isVisible() || f.EdtReNr->isEnabled());
                    } else {
                        // Otherwise the invoice stays loaded with its text unchanged. The window
                        // is then still open, and `schluss` ends it when the callback is left.
                        EXPECT_TRUE(f.isVisible());
                        EXPECT_EQ(e->text(), getippt);
                        EXPECT_FALSE(f.EdtReNr->isEnabled());
                    }
                    gelaufen = true;
                });
                oeffne(weg.fuerKunde, weg.fuerKunde ? 1 : 0);
                ASSERT_TRUE(gelaufen);
            }
    // Covers both fields typed above: no amount received and no first dunning date on any invoice.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO062 WHERE GesEingang<>? OR MahnDat1 IS NOT NULL", {0}).toInt(), 0);
}

// Cancelling an invoice is done on "Ja" only: Enter on the question keeps it open.
TEST_F(ZahlungsFenster, OnlyYesCancelsTheInvoice) {
    // Each answer gets its own invoice, because after "Ja" the invoice is cancelled and could not
    // be asked about again. The window is opened with that invoice's number so that no older one
    // is loaded.
    for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(antwort.name);
        const qint64 re = rechnung(1);
        msgs_.clear();
        bool gelaufen = false;
        testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
            const testsupport::SchliesseAmEnde schluss(f);
            f.BtnBearbeiten->click();
            f.CmbKonto->lineEdit()->clear();
            testsupport::tippe(f.CmbKonto->lineEdit(), "1");
            // Index 3 is the cancellation. No amount is typed, so the question about cancelling
            // comes first on saving.
            f.BtnStatus[3]->click();
            antwort.naechste(msgs_);
            // The question about a further payment follows a save that went through, so it needs
            // an answer after "Ja" alone.
            if (antwort.ja()) msgs_.answerNext(MsgAnswer::No);   // no further payment
            f.BtnSpeichern->click();
            EXPECT_TRUE(msgs_.contains("Soll die Rechnung wirklich STORNIERT werden?"));
            // The window closes exactly when the cancellation was confirmed, and ErlKz is "S" in
            // that same case and no other.
            EXPECT_EQ(f.isVisible(), !antwort.ja());
            gelaufen = true;
        });
        core::WindowRegistry::open(nullptr, dm(), {accounting::kZahEinVwWindow, "Zahlungseingang",
                                                   {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"}, {true, 1, re, QString()}});
        ASSERT_TRUE(gelaufen);
        EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO062 WHERE LfdNr=?", {re}).toString().trimmed() == "S", antwort.ja());
    }
}

// A status chosen by hand stays when an amount is typed afterwards: a cancellation books no payment, a
// dunning block stays on a part payment.
TEST_F(ZahlungsFenster, AnAmountTypedKeepsTheStatusChosenByHand) {
    // Chooses the status first and types the amount afterwards, since leaving the amount field can
    // set the status by itself, as with an overpayment. A cancelled invoice ends with 0.00
    // received even when 95,20 or 120,00 was typed. The dunning block takes its 50,00 and keeps
    // "M".
    const struct {
        const char* name;
        int status;   // index of BtnStatus
        const char* betrag;
        // The part payment needs three answers: not back to the amount, no discount, no further
        // payment. A cancellation needs two, as its typed amount raises no question about a
        // shortfall.
        QList<MsgAnswer> antworten;   // after the save click, "Weiteren Zahlungseingang?" last
        const char* erlKz;
        const char* gesEingang;
    } faelle[]{
        {"Storno, voller Betrag", 3, "95,20", {MsgAnswer::Yes, MsgAnswer::No}, "S", "0.00"},
        {"Storno, Überzahlung", 3, "120,00", {MsgAnswer::Yes, MsgAnswer::No}, "S", "0.00"},
        {"Mahnsperre, Teilzahlung", 2, "50,00", {MsgAnswer::No, MsgAnswer::No, MsgAnswer::No}, "M", "50.00"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const qint64 re = rechnung(1);
        msgs_.clear();
        bool gelaufen = false;
        testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
            const testsupport::SchliesseAmEnde schluss(f);
            f.BtnBearbeiten->click();
            // The list entry holds more than the number, so it is looked up by how its text
            // starts.
            f.CmbKonto->setCurrentIndex(f.CmbKonto->findText("1210", Qt::MatchStartsWith));
            f.BtnStatus[fall.status]->click();
            testsupport::tippeUndVerlasse(f.EdtBetrag, fall.betrag);
            // Checked after the field was left, the moment at which the amount could have replaced
            // the status.
            EXPECT_TRUE(f.BtnStatus[fall.status]->isChecked());
            for (MsgAnswer a : fall.antworten) msgs_.answerNext(a);
            f.BtnSpeichern->click();
            EXPECT_FALSE(f.isVisible());
            gelaufen = true;
        });
        core::WindowRegistry::open(nullptr, dm(), {accounting::kZahEinVwWindow, "Zahlungseingang",
                                                   {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"}, {true, 1, re, QString()}});
        ASSERT_TRUE(gelaufen);
        const db::Row r = *conn().first("SELECT ErlKz, GesEingang, ReferenzNr FROM VAKO062 WHERE LfdNr=?", {re});
        EXPECT_EQ(r.str("ErlKz").trimmed(), fall.erlKz);
        EXPECT_EQ(Decimal::fromDb(r.value("GesEingang"), 2).toString(), fall.gesEingang);
        // A cancellation must leave no bank posting, the part payment exactly one. Making one side
        // a QString compares the characters and not two pointers.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE VKonto='1210' AND ReferenzNr=?", {r.value("ReferenzNr")}).toInt(),
                  fall.erlKz == QString("S") ? 0 : 1);
    }
}

// The account remembered from the last payment is a preset, not an input: a window left untouched asks nothing.
TEST_F(ZahlungsFenster, TheRememberedAccountIsNoInput) {
    // Opens the window twice with the same arguments. The first one books a payment to 1210, which
    // the program then remembers; the second one must show 1210 and still close without a
    // question, because nothing was typed in it.
    const qint64 re = rechnung(1);
    const QVariantList args{true, 1, re, QString()};
    testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
        f.BtnBearbeiten->click();
        f.CmbKonto->setCurrentIndex(f.CmbKonto->findText("1210", Qt::MatchStartsWith));   // chosen from the list
        testsupport::tippe(f.EdtBetrag, "95,20");
        msgs_.answerNext(MsgAnswer::No);   // no further payment
        f.BtnSpeichern->click();
        if (f.isVisible()) f.done(0);
    });
    core::WindowRegistry::open(nullptr, dm(), {accounting::kZahEinVwWindow, "Zahlungseingang",
                                               {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"}, args});
    // The second half means something only if the payment was booked and its account remembered,
    // so the test stops here otherwise.
    ASSERT_EQ(conn().scalar("SELECT ErlKz FROM VAKO062 WHERE LfdNr=?", {re}).toString(), "J");
    msgs_.clear();
    // Starts as true, so a callback that does not run makes the test fail as well.
    bool offen = true;
    testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
        EXPECT_TRUE(f.CmbKonto->currentText().startsWith("1210"));
        // No answer is queued, since no question is expected.
        f.BtnSchliessen->click();
        // Read before done(0), which would close the window and hide the failure.
        offen = f.isVisible();
        if (f.isVisible()) f.done(0);
    });
    core::WindowRegistry::open(nullptr, dm(), {accounting::kZahEinVwWindow, "Zahlungseingang",
                                               {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"}, args});
    EXPECT_FALSE(offen);
    EXPECT_TRUE(msgs_.shown().empty()) << msgs_.texts().join(" | ").toStdString();
}

// The account is typed as its short code or its number, key by key: the field keeps what was typed, so
// "1" is the first bank account and not the cash account whose number starts with it.
TEST_F(ZahlungsFenster, TheTypedAccountCodeIsTheAccountBooked) {
    // "1" is the hard case: it is the short code of 1210, yet the numbers 1000 and 1210 both begin
    // with it. Completion that filled in the first match would book the payment to cash.
    const struct {
        const char* getippt;
        const char* konto;
    } faelle[]{{"1", "1210"}, {"K", "1000"}, {"1210", "1210"}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.getippt);
        const qint64 re = rechnung(1);
        testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
            // as for the user: the field has the focus that completion needs
            testsupport::warteBis([&] { return f.isActiveWindow(); }, 3000);
            f.BtnBearbeiten->click();
            // Loading the invoice puts the focus into the account field, so the user can type the
            // code at once.
            EXPECT_TRUE(f.CmbKonto->hasFocus());
            f.CmbKonto->lineEdit()->clear();
            testsupport::tippe(f.CmbKonto->lineEdit(), fall.getippt);
            // Compared right after the keys, before the field is left, as the text may turn into
            // the full account then.
            EXPECT_EQ(f.CmbKonto->currentText(), QString(fall.getippt));
            testsupport::tippe(f.EdtBetrag, "95,20");
            msgs_.answerNext(MsgAnswer::No);   // no further payment
            f.BtnSpeichern->click();
            if (f.isVisible()) f.done(0);
        });
        core::WindowRegistry::open(nullptr, dm(), {accounting::kZahEinVwWindow, "Zahlungseingang",
                                                   {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"}, {true, 1, re, QString()}});
        const QVariant ref = conn().scalar("SELECT ReferenzNr FROM VAKO062 WHERE LfdNr=?", {re});
        // The invoice's other postings share the reference number, so the query is narrowed to the
        // two accounts a payment could have gone to.
        EXPECT_EQ(conn().scalar("SELECT VKonto FROM VAKO065 WHERE ReferenzNr=? AND VKonto IN ('1000', '1210')", {ref}).toString().trimmed(), QString(fall.konto));
    }
}

// An amount typed with more than two decimals shows, when the field is left, as the cents it books.
TEST_F(ZahlungsFenster, TheAmountShownIsTheAmountBooked) {
    // Uses one invoice throughout: two amounts are refused first, then 50,01 is accepted and
    // changed to 30,01, and this last amount must be the one booked.
    const qint64 re = rechnung(1);
    testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
        f.BtnBearbeiten->click();
        f.CmbKonto->setCurrentIndex(f.CmbKonto->findText("1210", Qt::MatchStartsWith));
        // more decimals than cents are refused as typed, never rounded into something else
        for (const char* getippt : {"50,005", "0,004"}) {
            // Both amounts have three decimals and would round to something else: 50,005 to a full
            // cent more or less, and 0,004 to nothing. The text must stay as typed so that the
            // user can correct it.
            msgs_.clear();
            testsupport::tippeUndVerlasse(f.EdtBetrag, getippt);
            EXPECT_TRUE(msgs_.contains(QString(">%1< im Feld \"Betrag\" hat mehr als 2 Stellen nach dem Komma").arg(getippt)))
                << msgs_.texts().join(" | ").toStdString();
            EXPECT_EQ(f.EdtBetrag->text(), QString(getippt));
            msgs_.clear();
            // Saving checks the amount again and does not rely on the message shown when the field
            // was left.
            EXPECT_FALSE(f.speichern());
            EXPECT_TRUE(msgs_.contains("hat mehr als 2 Stellen nach dem Komma")) << msgs_.texts().join(" | ").toStdString();
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE VKonto='1210'").toInt(), 0);
        }
        testsupport::tippeUndVerlasse(f.EdtBetrag, "50,01");
        EXPECT_EQ(f.EdtBetrag->text(), QString("50,01"));
        // The received total counts the amount typed although it is not booked yet.
        EXPECT_EQ(f.LblEingang->text(), QString("50,01"));
        // a changed digit in the shown amount is read as the user sees it
        f.EdtBetrag->setCursorPosition(1);
        // The cursor stands behind the first digit, so Backspace removes the 5 and leaves "0,01";
        // the 3 then goes in at the front and gives "30,01".
        testsupport::taste(f.EdtBetrag, Qt::Key_Backspace);
        testsupport::tippe(f.EdtBetrag, "3");
        EXPECT_EQ(f.EdtBetrag->text(), QString("30,01"));
        msgs_.answerNext(MsgAnswer::No);   // not back to the amount
        msgs_.answerNext(MsgAnswer::No);   // no discount
        msgs_.answerNext(MsgAnswer::No);   // no further payment
        f.BtnSpeichern->click();
        if (f.isVisible()) f.done(0);
    });
    core::WindowRegistry::open(nullptr, dm(), {accounting::kZahEinVwWindow, "Zahlungseingang",
                                               {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"}, {true, 1, re, QString()}});
    // 30.01 and not 50.01: the booking reads the text as it stands, not the value taken when the
    // field was last left.
    EXPECT_EQ(Decimal::fromDb(conn().scalar("SELECT GesEingang FROM VAKO062 WHERE LfdNr=?", {re}), 2).toString(), "30.01");
}

// A credit note of -95,20 is refunded as the user types it: 95,20 paid out balances it to 0,00.
TEST_F(ZahlungsFenster, ACreditNoteIsRefundedWithTheAmountTyped) {
    // -8000 cents net and 19 % make -95.20. The user types 95,20 without a sign, and the window
    // takes the direction from the invoice.
    const qint64 re = rechnung(1, -8000);
    const qint64 ref = conn().scalar("SELECT ReferenzNr FROM VAKO062 WHERE LfdNr=?", {re}).toLongLong();
    bool gelaufen = false;
    testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
        const testsupport::SchliesseAmEnde schluss(f);
        testsupport::klickeZeile(f.GridRe, 0);
        f.BtnBearbeiten->click();
        EXPECT_EQ(f.LblReBetrag->text(), "-95,20");
        f.CmbKonto->lineEdit()->clear();
        testsupport::tippe(f.CmbKonto->lineEdit(), "1");
        testsupport::tippe(f.EdtBetrag, "95,20");
        // -95,20 and the refund cancel out. Had the amount been taken as money received, the
        // difference would have grown to 190,40.
        EXPECT_EQ(f.LblSaldo->text(), "0,00");
        msgs_.answerNext(MsgAnswer::No);   // no further payment
        f.BtnSpeichern->click();
        // A plain comparison finds 95,20 larger than -95,20, so this makes sure the refund is not
        // reported as an overpayment.
        EXPECT_FALSE(msgs_.contains("größer")) << msgs_.texts().join("|").toStdString();
        gelaufen = true;
    });
    core::WindowRegistry::open(nullptr, dm(), {accounting::kZahEinVwWindow, "Zahlungseingang", {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"},
                                               {true, 1, re, QString()}});
    ASSERT_TRUE(gelaufen);
    const db::Row r = *conn().first("SELECT ErlKz, GesEingang FROM VAKO062 WHERE LfdNr=?", {re});
    EXPECT_EQ(r.str("ErlKz"), "J");
    // The received total takes the sign of the credit note, while the bank posting is positive,
    // the reverse of a payment received.
    EXPECT_EQ(Decimal::fromDb(r.value("GesEingang"), 2).toString(), "-95.20");
    EXPECT_EQ(Decimal::fromDb(conn().scalar("SELECT Betrag FROM VAKO065 WHERE VKonto='1210' AND ReferenzNr=?", {ref}), 2).toString(), "95.20");
    // The credit note and its refund meet on account 1400 under one reference number and must add
    // up to nothing.
    EXPECT_EQ(Decimal::fromDb(conn().scalar("SELECT SUM(Betrag) FROM VAKO065 WHERE VKonto=? AND ReferenzNr=?", {QStringLiteral("1400"), ref}), 2).toString(), "0.00");
}

// The loaded invoice shows its customer's address, its own data and its dunning state; the OK sign shows once
// nothing is open and a double-click on it saves.
TEST_F(ZahlungsFenster, TheLoadedInvoiceShowsItsCustomerItsDataAndItsState) {
    const qint64 re = rechnung(1);
    // Set before the window opens, since the window shows the invoice as it was when loaded.
    conn().execute("UPDATE VAKO062 SET MahnDat1=? WHERE LfdNr=?", {QDate::currentDate().addDays(-3), re});
    // The expected dates and the reference number are read from the database, so the test does not
    // repeat how they are worked out.
    const db::Row r = *conn().first("SELECT ReDat, ErstFaellig, ReferenzNr FROM VAKO062 WHERE LfdNr=?", {re});
    bool gelaufen = false;
    testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
        const testsupport::SchliesseAmEnde schluss(f);
        // opened for the customer: the address shows before an invoice is chosen, and no search over others
        EXPECT_EQ(f.LblStrasse->text(), "Marktplatz 1");
        EXPECT_FALSE(f.BtnRechnung->isEnabled());
        f.BtnBearbeiten->click();
        // The label shows the customer's own search name: rechnung() writes "KUNDE" into the
        // invoice, and that must not appear here.
        EXPECT_EQ(f.LblKunde->text(), "AHRENSBURG");
        EXPECT_EQ(f.LblStrasse->text(), "Marktplatz 1");
        EXPECT_EQ(f.LblOrt->text(), "21465 Ahrensburg");
        EXPECT_EQ(f.EdtReDat->text(), r.value("ReDat").toDate().toString("dd.MM.yyyy"));
        EXPECT_EQ(f.EdtRefNr->text(), r.str("ReferenzNr").trimmed());
        EXPECT_EQ(f.EdtErstFaellig->text(), r.value("ErstFaellig").toDate().toString("dd.MM.yyyy"));
        EXPECT_TRUE(f.EdtReDat->isReadOnly());
        // The first dunning date was set above and marks its label red. The second level has no
        // date and stays as it was.
        EXPECT_TRUE(f.LblMahn[0]->styleSheet().contains("red"));
        EXPECT_FALSE(f.LblMahn[1]->styleSheet().contains("red"));
        EXPECT_TRUE(f.LblOk->isHidden());
        f.CmbKonto->lineEdit()->clear();
        testsupport::tippe(f.CmbKonto->lineEdit(), "1");
        testsupport::tippe(f.EdtBetrag, "95,20");
        // Typing the full amount is enough for the sign to appear; nothing has been saved at this
        // point.
        EXPECT_FALSE(f.LblOk->isHidden());
        msgs_.answerNext(MsgAnswer::No);   // no further payment
        // The answer is queued first, because the save and its question run within this call.
        doppelklick(f.LblOk);
        EXPECT_FALSE(f.isVisible());
        gelaufen = true;
    });
    oeffne(true, 1, re);
    ASSERT_TRUE(gelaufen);
    EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO062 WHERE LfdNr=?", {re}).toString(), "J");
}

// The window keeps the invoice as it loaded it: a dunning letter booked on another workstation while the
// payment is typed keeps its raise, unless the user changed the same date to another value: then the save is
// refused naming the invoice and nothing is booked.
TEST_F(ZahlungsFenster, ALetterBookedWhileThePaymentIsTypedKeepsItsRaise) {
    // Runs the same conflict twice. After the window has loaded the invoice, a second connection
    // sets the next due date to today plus 7. With that field untouched, the payment of 50,00 is
    // booked and the 7 days stay; with today plus 30 typed into it, both sides have changed the
    // same field and the save is refused.
    const QDate heute = QDate::currentDate();
    const auto anderer = testsupport::workstation(conn().params(), "B");
    // Without the second connection there is no other workstation, and the callback would use a
    // null pointer.
    ASSERT_TRUE(anderer);
    const struct {
        const char* name;
        QString naechstGetippt;   // empty: left as read
        bool gebucht;
    } faelle[]{{"LeftAsRead", {}, true}, {"DueDateChanged", heute.addDays(30).toString("dd.MM.yyyy"), false}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const qint64 re = rechnung(1);
        // Puts the invoice into the state after its first dunning letter, so the second letter
        // changes fields that already have values.
        conn().execute("UPDATE VAKO062 SET MahnKz=?, MahnDat1=?, NaechstFaellig=? WHERE LfdNr=?", {"1", heute.addDays(-20), heute.addDays(-1), re});
        const db::Row nr = *conn().first("SELECT ReJahr, ReNr FROM VAKO062 WHERE LfdNr=?", {re});
        const int zeilenVorher = conn().scalar("SELECT COUNT(*) FROM VAKO065").toInt();
        msgs_.clear();
        bool gelaufen = false;
        testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
            const testsupport::SchliesseAmEnde schluss(f);
            f.BtnBearbeiten->click();
            EXPECT_EQ(f.EdtMahn[0]->text(), heute.addDays(-20).toString("dd.MM.yyyy"));
            // the second letter, booked on another workstation
            anderer->db().execute("UPDATE VAKO062 SET MahnKz=?, MahnDat2=?, NaechstFaellig=? WHERE LfdNr=?", {"2", heute, heute.addDays(7), re});
            f.CmbKonto->lineEdit()->clear();
            testsupport::tippe(f.CmbKonto->lineEdit(), "1");
            testsupport::tippe(f.EdtBetrag, "50,00");
            if (!fall.naechstGetippt.isEmpty()) {
                // The loaded date has to be cleared first, or the new one would be typed into it.
                f.EdtNFaellig->clear();
                testsupport::tippe(f.EdtNFaellig, fall.naechstGetippt);
            }
            // 50,00 is less than the 95,20 open, so both questions come up before the save gets as
            // far as comparing the invoice with the database.
            msgs_.answerNext(MsgAnswer::No);   // "ZURÜCK?"
            msgs_.answerNext(MsgAnswer::No);   // "als SKONTO?"
            speichern(f, fall.gebucht);
            gelaufen = true;
        });
        oeffne(true, 1, re);
        ASSERT_TRUE(gelaufen);
        const db::Row r = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {re});
        // the letter's raise
        EXPECT_EQ((r.str("MahnKz").trimmed() + " " + r.value("MahnDat2").toDate().toString(Qt::ISODate) + " " +
                   r.value("NaechstFaellig").toDate().toString(Qt::ISODate))
                      .toStdString(),
                  ("2 " + heute.toString(Qt::ISODate) + " " + heute.addDays(7).toString(Qt::ISODate)).toStdString());
        EXPECT_EQ(Decimal::fromDb(r.value("GesEingang"), 2).toString().toStdString(), fall.gebucht ? "50.00" : "0.00");
        // A part payment adds two postings. When refused, neither these nor the received total may
        // be there, so no half of the booking remains.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065").toInt() - zeilenVorher, fall.gebucht ? 2 : 0);
        // contains() on the list looks for the whole message, invoice number included, and it must
        // be there exactly when the save was refused.
        EXPECT_EQ(msgs_.texts().contains(core::kInzwischenGeaendert.arg("Die Rechnung " + nr.str("ReJahr") + nr.str("ReNr"))), !fall.gebucht)
            << msgs_.texts().join("|").toStdString();
    }
    anderer->connection->close();
}

// After a payment saved and a further one begun, the next invoice starts clean: the last customer is gone, and
// saving a status change with the amount untouched does not warn of an amount below the open one.
TEST_F(ZahlungsFenster, TheNextPaymentStartsClean) {
    // Pays one invoice in full, stays in the window for another payment, and then changes just the
    // status of a second invoice. Leftovers from the first payment would show as a wrong customer,
    // a filled amount or a needless warning.
    const struct {
        const char* name;
        int status;
        QList<MsgAnswer> antworten;   // after the save click, "Weiteren Zahlungseingang?" last
        const char* erlKz;
    } faelle[]{
        {"Storniert", 3, {MsgAnswer::Yes, MsgAnswer::No}, "S"},
        {"Mahnsperre", 2, {MsgAnswer::No}, "M"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const qint64 bezahlt = rechnung(1);
        const qint64 re = rechnung(1);
        const db::Row a = *conn().first("SELECT ReJahr, ReNr FROM VAKO062 WHERE LfdNr=?", {bezahlt});
        const db::Row b = *conn().first("SELECT ReJahr, ReNr FROM VAKO062 WHERE LfdNr=?", {re});
        msgs_.clear();
        bool gelaufen = false;
        testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
            const testsupport::SchliesseAmEnde schluss(f);
            f.EdtReNr->clear();
            testsupport::tippe(f.EdtReNr, a.str("ReJahr") + a.str("ReNr"));
            testsupport::taste(f.GridRe, Qt::Key_Return);
            f.CmbKonto->lineEdit()->clear();
            testsupport::tippe(f.CmbKonto->lineEdit(), "1");
            testsupport::tippe(f.EdtBetrag, "95,20");
            // "Ja" keeps the window open and takes it back to the list. The rest of the callback
            // depends on that.
            msgs_.answerNext(MsgAnswer::Yes);   // a further payment
            f.BtnSpeichern->click();
            ASSERT_TRUE(f.isVisible());
            // the list stands on customer 2's invoice: its customer shows, not the one just paid
            ASSERT_EQ(f.GridRe->model()->index(f.GridRe->currentIndex().row(), 2).data().toInt(), 2);
            // Customer 2 was not touched before, so its name, place and number can only come from
            // the row the list now stands on.
            EXPECT_EQ(f.LblKunde->text().toStdString(), "BARGTEHEIDE");
            EXPECT_EQ(f.LblOrt->text().toStdString(), "21465 Bargteheide");
            EXPECT_EQ(f.BtnKdNr->text().toStdString(), "1002");
            // The status chosen for the paid invoice had coloured its button; without an invoice
            // loaded, no button may keep a style. Inside this loop `b` is the button, not the row
            // of the same name.
            for (QPushButton* b : f.BtnStatus) EXPECT_EQ(b->styleSheet().toStdString(), "") << b->objectName().toStdString();
            // Drops the messages of the first payment, so that the check for "kleiner" below
            // concerns the second save alone.
            msgs_.clear();
            f.EdtReNr->clear();
            testsupport::tippe(f.EdtReNr, b.str("ReJahr") + b.str("ReNr"));
            testsupport::taste(f.GridRe, Qt::Key_Return);
            // Makes sure the second invoice was loaded, since the status set next would otherwise
            // go to a different one.
            ASSERT_EQ(f.EdtReNr->text(), b.str("ReJahr") + b.str("ReNr"));
            // The 95,20 typed for the paid invoice must be gone. An empty field means no payment,
            // so no shortfall is reported.
            EXPECT_EQ(f.EdtBetrag->text(), "");
            f.BtnStatus[fall.status]->click();
            for (MsgAnswer x : fall.antworten) msgs_.answerNext(x);
            f.BtnSpeichern->click();
            EXPECT_FALSE(msgs_.contains("kleiner")) << msgs_.texts().join(" | ").toStdString();
            EXPECT_FALSE(f.isVisible());
            gelaufen = true;
        });
        oeffne(false);
        ASSERT_TRUE(gelaufen);
        EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO062 WHERE LfdNr=?", {bezahlt}).toString(), "J");
        const db::Row n = *conn().first("SELECT ErlKz, GesEingang FROM VAKO062 WHERE LfdNr=?", {re});
        EXPECT_EQ(n.str("ErlKz").trimmed(), fall.erlKz);
        // A change of status alone books no money.
        EXPECT_EQ(Decimal::fromDb(n.value("GesEingang"), 2).toString(), "0.00");
    }
}

// The account's short code becomes the account as the field is left; a code that is none keeps the focus
// there. A double-click into the date puts today in.
TEST_F(ZahlungsFenster, TheAccountIsTakenOnLeavingTheField) {
    // Types four codes in turn into one open window. "k" shows that case does not matter, and "9",
    // which is no account, must stay in the field with a message.
    rechnung(1);
    const struct {
        const char* getippt;
        const char* danach;   // the start of the field's text; empty: refused
    } faelle[]{{"1", "1210"}, {"k", "1000"}, {"1210", "1210"}, {"9", ""}};
    bool gelaufen = false;
    testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
        const testsupport::SchliesseAmEnde schluss(f);
        f.BtnBearbeiten->click();
        for (const auto& fall : faelle) {
            SCOPED_TRACE(fall.getippt);
            msgs_.clear();
            f.CmbKonto->lineEdit()->clear();
            testsupport::tippe(f.CmbKonto->lineEdit(), fall.getippt);
            // The event is sent by hand, so the field's leave check runs without another widget
            // taking the focus.
            QFocusEvent raus(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(f.CmbKonto, &raus);
            if (*fall.danach) {
                EXPECT_TRUE(f.CmbKonto->currentText().startsWith(fall.danach)) << f.CmbKonto->currentText().toStdString();
                EXPECT_TRUE(msgs_.shown().empty()) << msgs_.texts().join(" | ").toStdString();
            } else {
                EXPECT_TRUE(msgs_.contains("Bitte wählen Sie ein korrektes Konto aus!"));
                EXPECT_EQ(f.CmbKonto->currentText(), fall.getippt);
                // The list of accounts is closed in case the refusal opened it, so it cannot catch
                // the double-click that follows.
                f.CmbKonto->hidePopup();
            }
        }
        doppelklick(f.EdtDatum);
        EXPECT_EQ(f.EdtDatum->text(), QDate::currentDate().toString("dd.MM.yyyy"));
        // The rejected code and the date count as input, so closing asks twice.
        msgs_.answerNext(MsgAnswer::Yes);
        msgs_.answerNext(MsgAnswer::Yes);
        f.BtnSchliessen->click();
        gelaufen = true;
    });
    oeffne(true, 1);
    ASSERT_TRUE(gelaufen);
}

// No account chosen in this program run: the field is empty, and money received is refused until the user
// names the account it came in on; nothing is booked to an account the window put there.
TEST_F(ZahlungsFenster, APaymentWithoutAChosenAccountIsRefused) {
    // Relies on SetUp having emptied the remembered account. The first save is refused and leaves
    // the invoice's own three postings as they were; after the account is typed, the same amount
    // is saved.
    const qint64 re = rechnung(1);
    const QVariant ref = conn().scalar("SELECT ReferenzNr FROM VAKO062 WHERE LfdNr=?", {re});
    bool gelaufen = false;
    testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
        const testsupport::SchliesseAmEnde schluss(f);
        f.BtnBearbeiten->click();
        EXPECT_EQ(f.CmbKonto->currentText(), "");
        testsupport::tippe(f.EdtBetrag, "95,20");
        msgs_.clear();
        f.BtnSpeichern->click();
        ASSERT_TRUE(f.isVisible());
        // The message must name the field that is missing.
        EXPECT_TRUE(msgs_.contains("\"Konto\"")) << msgs_.texts().join(" | ").toStdString();
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE ReferenzNr=?", {ref}).toInt(), 3);   // the invoice's own rows
        // The field is still empty, so it needs no clearing, and the 95,20 typed before the
        // refusal is still there to be saved.
        testsupport::tippe(f.CmbKonto->lineEdit(), "1");
        msgs_.answerNext(MsgAnswer::No);   // no further payment
        f.BtnSpeichern->click();
        EXPECT_FALSE(f.isVisible());
        gelaufen = true;
    });
    oeffne(true, 1, re);
    ASSERT_TRUE(gelaufen);
    EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO062 WHERE LfdNr=?", {re}).toString(), "J");
    // Looks for the cash account on both sides of every posting, as it is the one the window might
    // have put in by itself.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE VKonto='1000' OR GKonto='1000'").toInt(), 0);
    EXPECT_EQ(Decimal::fromDb(conn().scalar("SELECT Betrag FROM VAKO065 WHERE VKonto='1210' AND ReferenzNr=?", {ref}), 2).toString(), "-95.20");
}

// From the menu the list holds every customer's invoices: the row the user stands on shows its customer
// before anything is loaded, and a loaded invoice with a receipt shows the date of the last one.
TEST_F(ZahlungsFenster, FromTheMenuTheCurrentRowShowsItsCustomer) {
    // Customer 2's invoice was booked first in SetUp and is row 0; the one made here is row 1. The
    // keys move between them, and the labels must follow without an invoice being loaded.
    const qint64 re = rechnung(1);
    const QDate eingang = conn().scalar("SELECT ReDat FROM VAKO062 WHERE LfdNr=?", {re}).toDate();
    {
        // The receipt of 20.00 is booked without the window, so that the window finds it on
        // loading. It uses the invoice's own date, the value expected in the field for the last
        // receipt.
        accounting::Zahlungseingang z;
        z.rechnung = re;
        z.konto = "1210";
        z.datum = eingang;
        z.betrag = Decimal(2000, 2);
        ASSERT_TRUE(accounting::zahlungBuchen(dm(), z, accounting::BuchParameter(dm()).konten()).ok());
    }
    bool gelaufen = false;
    testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
        const testsupport::SchliesseAmEnde schluss(f);
        EXPECT_TRUE(f.BtnRechnung->isEnabled());
        ASSERT_EQ(f.GridRe->model()->rowCount(), 2);
        const struct {
            int taste;   // 0: as the window opens
            const char *kunde, *ort, *kdNr;
        } schritte[]{{0, "BARGTEHEIDE", "21465 Bargteheide", "1002"},
                     {Qt::Key_Down, "AHRENSBURG", "21465 Ahrensburg", "1001"},
                     {Qt::Key_Up, "BARGTEHEIDE", "21465 Bargteheide", "1002"},
                     {Qt::Key_Down, "AHRENSBURG", "21465 Ahrensburg", "1001"}};
        for (const auto& s : schritte) {
            // The first step sends no key, so it checks the labels as they are when the window
            // opens.
            if (s.taste) testsupport::taste(f.GridRe, s.taste);
            EXPECT_EQ(f.LblKunde->text(), s.kunde);
            EXPECT_EQ(f.LblStrasse->text(), "Marktplatz 1");
            EXPECT_EQ(f.LblOrt->text(), s.ort);
            EXPECT_EQ(f.BtnKdNr->text(), s.kdNr);
        }
        // Loads the row the last step ended on, which is customer 1's.
        testsupport::taste(f.GridRe, Qt::Key_Return);
        ASSERT_FALSE(f.EdtReNr->isEnabled());
        EXPECT_EQ(f.LblKunde->text(), "AHRENSBURG");
        EXPECT_EQ(f.LblEingang->text(), "20,00");
        // The field is reached through a pointer, so it is checked before the next line uses it.
        ASSERT_NE(f.EdtLetztEin, nullptr);
        EXPECT_EQ(f.EdtLetztEin->text(), eingang.toString("dd.MM.yyyy"));
        // nothing received: no date
        f.BtnZurueck->click();
        // Nothing was typed, so going back asked no question. Loading the other invoice next shows
        // that the date of the first does not stay behind.
        testsupport::klickeZeile(f.GridRe, 0);
        f.BtnBearbeiten->click();
        EXPECT_EQ(f.LblKunde->text(), "BARGTEHEIDE");
        EXPECT_EQ(f.EdtLetztEin->text(), "");
        gelaufen = true;
    });
    oeffne(false);
    ASSERT_TRUE(gelaufen);
}

// An invoice settled with a discount shows the discount as what the received total leaves open; paying it
// or cancelling the invoice through the window is refused by the booking, and nothing is booked twice.
TEST_F(ZahlungsFenster, ASettledInvoiceTakesNoMoreThroughTheWindow) {
    // 90.44 is 95.20 less 5 %, which is 4.76. Paid with discount the invoice is settled, although
    // 90.44 is all that was received.
    const qint64 re = rechnung(1);
    accounting::Zahlungseingang z;
    z.rechnung = re;
    z.konto = "1210";
    z.betrag = Decimal(9044, 2);
    z.skonto = true;
    ASSERT_TRUE(accounting::zahlungBuchen(dm(), z, accounting::BuchParameter(dm()).konten()).ok());
    // Counted after the discount was booked. Both attempts below have to leave this number as it
    // is.
    const int zeilen = conn().scalar("SELECT COUNT(*) FROM VAKO065").toInt();
    for (const bool storno : {false, true}) {
        SCOPED_TRACE(storno ? "Storniert" : "4,76");
        msgs_.clear();
        bool gelaufen = false;
        testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
            const testsupport::SchliesseAmEnde schluss(f);
            f.BtnBearbeiten->click();
            // The message on loading is a notice and does not stop the user: the invoice is still
            // shown and can be worked on. The refusal comes with the save.
            EXPECT_TRUE(msgs_.contains("Rechnung ist bereits auf Erledigt gesetzt!"));
            f.CmbKonto->lineEdit()->clear();
            testsupport::tippe(f.CmbKonto->lineEdit(), "1");
            if (storno) {
                f.BtnStatus[3]->click();
                msgs_.answerNext(MsgAnswer::Yes);   // "wirklich STORNIERT?"
            } else {
                // Exactly the difference between 95,20 and the 90,44 received, the amount a user
                // could take for still open.
                testsupport::tippeUndVerlasse(f.EdtBetrag, "4,76");
            }
            EXPECT_FALSE(f.speichern());
            // Payment and cancellation end in the same message, because in both cases the booking
            // finds nothing open on the invoice.
            EXPECT_TRUE(msgs_.contains("ist bereits erledigt: auf ihr ist nichts mehr offen")) << msgs_.texts().join("\n").toStdString();
            EXPECT_TRUE(f.isVisible());
            gelaufen = true;
        });
        oeffne(true, 1, re);
        ASSERT_TRUE(gelaufen);
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065").toInt(), zeilen);
        const db::Row r = *conn().first("SELECT ErlKz, GesEingang FROM VAKO062 WHERE LfdNr=?", {re});
        EXPECT_EQ(r.str("ErlKz"), "J");
        // The total must not rise to 95.20 through the attempt with 4,76.
        EXPECT_EQ(Decimal::fromDb(r.value("GesEingang"), 2).toString(), "90.44");
    }
}

// The balance and the OK sign show what the booking leaves open: a discount booked off is not open.
TEST_F(ZahlungsFenster, TheBalanceShowsWhatTheBookingLeavesOpen) {
    // Compares two invoices of 95,20 after a booking. With discount, 90.44 and 4.76 make up the
    // whole, so the balance is 0,00 and the OK sign shows. With 50.00 received, 45.20 is missing,
    // shown as -45,20 in red.
    struct Fall {
        const char* name;
        qint64 bezahltCent;
        bool skonto;
        const char* saldo;
        const char* farbe;
        bool ok;
        // The cases build on each other: the first leaves 95,20 of turnover and nothing open, and
        // the second adds 95,20 more with 45,20 open. In another order these texts would not fit.
        const char* umsatz;   // the customer's panel, this year: both invoices of the cases so far
    } const faelle[]{
        {"Skonto", 9044, true, "0,00", "green", true, "akt.Jahr: 95,20"},
        {"Teilzahlung", 5000, false, "-45,20", "red", false, "akt.Jahr: 190,40  offen: 45,20"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const qint64 re = rechnung(1);
        accounting::Zahlungseingang z;
        z.rechnung = re;
        z.konto = "1210";
        z.betrag = Decimal(fall.bezahltCent, 2);
        z.skonto = fall.skonto;
        // Booked without the window, so the balance seen there comes from the stored invoice and
        // not from an amount typed in.
        ASSERT_TRUE(accounting::zahlungBuchen(dm(), z, accounting::BuchParameter(dm()).konten()).ok());
        bool gelaufen = false;
        testsupport::wennModal<TFrmVAKO_ZahEinVw>([&](TFrmVAKO_ZahEinVw& f) {
            const testsupport::SchliesseAmEnde schluss(f);
            f.BtnBearbeiten->click();
            EXPECT_EQ(f.LblSaldo->text().toStdString(), fall.saldo);
            EXPECT_TRUE(f.LblSaldo->styleSheet().contains(fall.farbe)) << f.LblSaldo->styleSheet().toStdString();
            EXPECT_EQ(!f.LblOk->isHidden(), fall.ok);
            // Opens the customer's panel; its first line is the one for this year.
            f.BtnKdNr->click();
            EXPECT_EQ(f.LblUmsatz->text().split('\n').value(0).toStdString(), fall.umsatz);
            gelaufen = true;
        });
        oeffne(true, 1, re);
        ASSERT_TRUE(gelaufen);
    }
}

} // namespace
