#include "accounting/Rech01_form.h"
#include "RechDaten.h"
#include "accounting/Rech01.h"
#include "platform/Decimal.h"
#include "core/Drucker.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "report/Preview_form.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/Testaufbau.h"

using accounting::TFrmVAKO_Rech01;
using platform::MsgAnswer;
using testsupport::kind;
using testsupport::klickeZeile;

namespace {

class RechnungsFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testrech::grundlage(dm(), ordner_.path());
        testrech::kunde(dm(), 1, "Ahrensburg");
        testrech::kunde(dm(), 2, "Bargteheide");
        testrech::kunde(dm(), 3, "Christes");
        testrech::position(dm(), 1, 1, "10.00", "19", "2");
        testrech::position(dm(), 2, 2, "20.00", "7");
        testrech::position(dm(), 3, 3, "30.00", "19");
        TFrmVAKO_Rech01::registerWindow();
    }
    // Records each output instead of a printer; `drucken` says whether the user printed it.
    void druckeAuf(TFrmVAKO_Rech01& f, bool drucken = true) {
        f.druckerSuchen = [](const QString&) { return QStringLiteral("Testdrucker"); };
        f.ausgeben = [this, drucken](const report::Document& d, const report::PrinterSettings& s, bool vorschau) {
            ausgaben_ << d.title + (vorschau ? "|Vorschau" : "|Drucker") + "|" + s.documentName;
            return drucken;
        };
    }
    int rechnungen() { return conn().scalar("SELECT COUNT(*) FROM VAKO062").toInt(); }

    QTemporaryDir ordner_;
    platform::ScriptedMessages msgs_;
    QStringList ausgaben_;
};

TEST_F(RechnungsFenster, TheRecordCardsCustomerIsInvoicedOnlyWhenPrintedNotWhenThePreviewIsClosed) {
    // the record card's hand-over: the customer, no order, " "
    bool geprueft = false;
    testsupport::wennModal<TFrmVAKO_Rech01>([&](TFrmVAKO_Rech01& f) {
        EXPECT_EQ(kind<QTabWidget>(f, "PageControl")->tabText(0), "Rechnungen");
        EXPECT_TRUE(kind<QLabel>(f, "LblKunde")->text().contains("Ahrensburg"));
        EXPECT_TRUE(kind<QCheckBox>(f, "CBVorschau")->isChecked());
        ASSERT_TRUE(f.BtnDrucken->isEnabled());
        EXPECT_EQ(f.LblSummeAlle->text(), "20,00");
        // the user looks at the preview and closes it without printing
        testsupport::wennModal<report::PreviewDialog>([](report::PreviewDialog& p) { p.reject(); });
        f.BtnDrucken->click();
        geprueft = true;
        f.BtnSchliessen->click();
    });
    core::WindowRegistry::open(nullptr, dm(), {accounting::kRech01Window, "Rechnungen", {"u_lfdnr_vako001", "u_lfdnr_vako061", "ParArt"}, {1, 0, " "}});
    ASSERT_TRUE(geprueft);
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_EQ(conn().scalar("SELECT Status FROM VAKO060 WHERE LfdNr = 1").toString(), " ");

    TFrmVAKO_Rech01 f(dm(), nullptr, 1);
    druckeAuf(f);
    f.CBVorschau->setChecked(false);
    f.BtnDrucken->click();
    EXPECT_EQ(rechnungen(), 1);
    const QString name = "R" + QString::number(QDate::currentDate().year()) + "1_000001";
    EXPECT_EQ(ausgaben_, (QStringList{name + "|Drucker|" + name, name + "_K|Drucker|" + name + "_K"})) << "the invoice, then its copy";
    EXPECT_FALSE(f.BtnDrucken->isEnabled()) << "nothing left to invoice";
    EXPECT_EQ(f.GridOben->model()->rowCount(), 1) << "the invoice list shows the new invoice";
    const QString datei = ordner_.path() + "/Rechnungen/ReAus/" + QString::number(QDate::currentDate().year()) + "/" + name + ".pdf";
    EXPECT_TRUE(QFile::exists(datei));

    // the archive file is gone: the reprint says so, the re-creation writes it again and prints a copy
    ASSERT_TRUE(QFile::remove(datei));
    klickeZeile(f.GridOben, 0);
    f.druckWiederholung();
    EXPECT_TRUE(msgs_.contains("HINWEIS:\r\n\r\nDie gewünschte Datei: \"" + datei + "\"\r\nwurde nicht gefunden!")) << msgs_.texts().join("|").toStdString();
    ausgaben_.clear();
    f.neuErstellen();
    EXPECT_TRUE(QFile::exists(datei));
    EXPECT_EQ(ausgaben_, (QStringList{name + "|Drucker|" + name, name + "_K|Drucker|" + name + "_K"})) << "the original, then its copy";
    EXPECT_EQ(rechnungen(), 1);
}

TEST_F(RechnungsFenster, AllCustomersSkipsABlockedOneAndAnOfferWithoutTotalsIsStoredWithZero) {
    TFrmVAKO_Rech01 f(dm(), nullptr, 0);
    druckeAuf(f);
    ASSERT_TRUE(f.bereit());
    EXPECT_EQ(f.PageControl->tabText(0), "unverr. Positionen");
    ASSERT_EQ(f.GridOben->model()->rowCount(), 3);
    // the user blocks the second customer with a double-click
    f.kundeSperrenUmschalten(1);
    EXPECT_EQ(conn().scalar("SELECT TreeSort3 FROM VAKO001 WHERE LfdNr = ?", {2}).toString(), "NEIN");
    EXPECT_EQ(f.aktuellerKunde(), 2) << "the blocked customer stays current";
    f.CBAlle->setChecked(true);
    f.CBVorschau->setChecked(false);
    f.BtnDrucken->click();
    QList<int> kunden;
    for (const db::Row& r : conn().select("SELECT LfdNr_VAKO001 FROM VAKO062 ORDER BY ReNr")) kunden << r.toInt("LfdNr_VAKO001");
    EXPECT_EQ(kunden, (QList<int>{1, 3}));
    EXPECT_EQ(f.GridOben->model()->rowCount(), 1) << "only the blocked customer is left";
    EXPECT_EQ(f.aktuellerKunde(), 2);

    // customer 2's position offered, the user answers "Nein" to the totals question
    conn().execute("UPDATE VAKO060 SET Status = 'A', LfdNrX = 1 WHERE LfdNr = ?", {2});
    f.CBAlle->setChecked(false);
    f.CBAngebot->setChecked(true);
    EXPECT_FALSE(f.CBProbe->isVisible());
    ASSERT_TRUE(f.BtnDrucken->isEnabled());
    msgs_.answerNext(MsgAnswer::No);
    f.BtnDrucken->click();
    EXPECT_TRUE(msgs_.contains("Soll das Angebot MIT Gesamtsumme erstellt werden?"));
    EXPECT_EQ(conn().scalar("SELECT AngBetrag FROM VAKO066 WHERE LfdNr_VAKO001 = ?", {2}).toDouble(), 0.0);
    EXPECT_TRUE(conn().scalar("SELECT Text FROM VAKO011 WHERE SA = 'ANGEBOT'").toString().endsWith("  ohne Angebotssumme"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE DebKredKto = '2'").toInt(), 0);
}

// Another workstation blocks customer 2 after the window listed the customers: "all customers" lays out and
// prints nothing for him and invoices 1 and 3; the message names him; the books stay whole.
TEST_F(RechnungsFenster, ACustomerBlockedAfterTheListWasReadIsNotInvoiced) {
    TFrmVAKO_Rech01 f(dm(), nullptr, 0);
    druckeAuf(f);
    ASSERT_TRUE(f.bereit());
    ASSERT_EQ(f.GridOben->model()->rowCount(), 3);
    {
        const auto b = testsupport::workstation(conn().params(), "B");
        ASSERT_TRUE(b);
        ASSERT_TRUE(accounting::kundeSperren(*b, 2, QString()).ok());
    }
    f.CBAlle->setChecked(true);
    f.CBVorschau->setChecked(false);
    f.BtnDrucken->click();
    QList<int> kunden;
    for (const db::Row& r : conn().select("SELECT LfdNr_VAKO001 FROM VAKO062 ORDER BY ReNr")) kunden << r.toInt("LfdNr_VAKO001");
    EXPECT_EQ(kunden, (QList<int>{1, 3}));
    for (const QString& a : ausgaben_) EXPECT_FALSE(a.contains("_000002")) << a.toStdString();
    EXPECT_TRUE(msgs_.contains("FEHLER-Hinweis:\r\n\r\nDie Rechnung an Kunde 2 wurde NICHT erstellt!\r\n"
                               "Der Status der Positionen wurde NICHT geändert!\r\n\r\n"
                               "Der Kunde BARGTEHEIDE (LfdNr 2) ist für die Abrechnung gesperrt.\r\n"
                               "Er wurde NICHT abgerechnet; seine Positionen bleiben offen."))
        << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(conn().scalar("SELECT Status FROM VAKO060 WHERE LfdNr = ?", {2}).toString(), " ");
    EXPECT_TRUE(conn().scalar("SELECT ReNr FROM VAKO060 WHERE LfdNr = ?", {2}).isNull());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE DebKredKto = '2'").toInt(), 0);
    for (const db::Row& r : conn().select("SELECT DISTINCT ReferenzNr FROM VAKO065"))
        EXPECT_EQ(platform::Decimal::fromDb(conn().scalar("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=?", {r.value("ReferenzNr")}), 2).toString(),
                  "0.00");
}

// After a run over the customer list, the row in front is the customer whose positions the window shows
// and whom the next "Drucken" invoices.
TEST_F(RechnungsFenster, AfterARunTheListShowsTheCustomerTheWindowWorksOn) {
    TFrmVAKO_Rech01 f(dm(), nullptr, 0);
    f.show();
    ASSERT_TRUE(f.bereit());
    f.CBVorschau->setChecked(false);
    auto kundeVorn = [&] {
        const QModelIndex i = f.GridOben->currentIndex();
        return i.isValid() && f.GridOben->selectionModel()->isRowSelected(i.row(), {})
                   ? f.GridOben->model()->index(i.row(), 1).data().toInt()
                   : 0;
    };
    // not printed: the customer stays in the list and in front
    druckeAuf(f, false);
    klickeZeile(f.GridOben, 1);
    ASSERT_EQ(f.aktuellerKunde(), 2);
    f.BtnDrucken->click();
    EXPECT_EQ(f.aktuellerKunde(), 2);
    EXPECT_EQ(kundeVorn(), 2);
    // printed and booked: the first customer left is in front
    druckeAuf(f, true);
    f.BtnDrucken->click();
    ASSERT_EQ(rechnungen(), 1);
    EXPECT_EQ(f.aktuellerKunde(), 1);
    EXPECT_EQ(kundeVorn(), 1);
}

TEST_F(RechnungsFenster, AnAdministratorWhoAnswersNoBooksNothingAndAForeignRateIsRefusedWithItsPosition) {
    dm().GlZugriff = 99;
    testrech::position(dm(), 4, 1, "5.00", "10");
    TFrmVAKO_Rech01 f(dm(), nullptr, 1);
    druckeAuf(f);
    f.CBVorschau->setChecked(false);
    f.BtnDrucken->click();
    EXPECT_TRUE(msgs_.contains("Steuersatz 10 %")) << msgs_.texts().join("|").toStdString();
    EXPECT_TRUE(ausgaben_.isEmpty()) << "a refused document is not printed";
    conn().execute("DELETE FROM VAKO060 WHERE LfdNr = ?", {4});
    msgs_.clear();

    msgs_.answerNext(MsgAnswer::No);
    f.BtnDrucken->click();
    EXPECT_TRUE(msgs_.contains("Verarbeitungs-Frage:\r\n\r\nSoll die angezeigte/gedruckte Rechnung GEBUCHT werden"));
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_TRUE(QDir(ordner_.path() + "/Rechnungen/ReAus/" + QString::number(QDate::currentDate().year()))
                    .entryList(QDir::Files | QDir::Hidden)
                    .isEmpty());
    msgs_.answerNext(MsgAnswer::Yes);
    f.BtnDrucken->click();
    EXPECT_EQ(rechnungen(), 1);
}

TEST_F(RechnungsFenster, CancellingTheRunLeavesTheRestUntouchedAndTheNextRunGoesOn) {
    TFrmVAKO_Rech01 f(dm(), nullptr, 0);
    f.show();
    int gedruckt = 0;
    f.druckerSuchen = [](const QString&) { return QStringLiteral("Testdrucker"); };
    // the user presses "Abbrechen" of the progress while the first invoice prints
    f.ausgeben = [&](const report::Document&, const report::PrinterSettings&, bool) {
        if (++gedruckt == 1)
            for (QProgressDialog* p : f.findChildren<QProgressDialog*>()) p->cancel();
        return true;
    };
    f.CBAlle->setChecked(true);
    f.CBVorschau->setChecked(false);
    f.BtnDrucken->click();
    EXPECT_TRUE(msgs_.contains("Der Rechnungslauf wurde abgebrochen."));
    EXPECT_EQ(rechnungen(), 1);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO060 WHERE Status = ' ' AND ReNr IS NULL").toInt(), 2);
    EXPECT_EQ(f.GridOben->model()->rowCount(), 2);

    f.BtnDrucken->click();
    EXPECT_EQ(rechnungen(), 3);
    EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT ReNr) FROM VAKO062").toInt(), 3);
    EXPECT_FALSE(f.BtnDrucken->isEnabled());
}

TEST_F(RechnungsFenster, ABlockedPositionStaysAndMarkedPositionsMakeTheOffer) {
    testrech::position(dm(), 4, 1, "5.00", "19");
    testrech::position(dm(), 5, 1, "7.00", "19");
    TFrmVAKO_Rech01 f(dm(), nullptr, 1);
    druckeAuf(f);
    f.show();
    ASSERT_EQ(f.GridPos->model()->rowCount(), 3);
    EXPECT_EQ(f.LblSummeAlle->text(), "32,00");
    // the user blocks the first position with a double-click: it stays listed, out of the sum
    f.positionSperrenUmschalten(0);
    EXPECT_EQ(conn().scalar("SELECT Status FROM VAKO060 WHERE LfdNr = 1").toString(), "X");
    EXPECT_EQ(f.GridPos->model()->rowCount(), 3);
    EXPECT_EQ(f.LblSummeAlle->text(), "12,00");
    f.CBVorschau->setChecked(false);
    f.BtnDrucken->click();
    EXPECT_EQ(conn().scalar("SELECT ReBetrag FROM VAKO062").toString().left(5), "14.28");
    EXPECT_EQ(conn().scalar("SELECT Status FROM VAKO060 WHERE LfdNr = 1").toString(), "X");
    ASSERT_EQ(f.GridPos->model()->rowCount(), 1) << "only the blocked one is left";
    EXPECT_TRUE(f.BtnDrucken->isEnabled()) << "a blocked position is listed, so Drucken stays on";
    f.BtnDrucken->click();
    EXPECT_EQ(rechnungen(), 1) << "a blocked position is never invoiced";

    // offer positions ('A'): the user selects what the offer takes; the context menu's entry flips it
    conn().execute("UPDATE VAKO060 SET Status = 'A' WHERE LfdNr IN (?, ?)", {1, 4});
    conn().execute("UPDATE VAKO060 SET Status = 'A', ReNr = NULL, AngNr = NULL WHERE LfdNr = ?", {4});
    f.CBAngebot->setChecked(true);
    ASSERT_EQ(f.GridPos->model()->rowCount(), 2);
    klickeZeile(f.GridPos, 0);
    const auto marke = [&](int lfdNr) { return conn().scalar("SELECT LfdNrX FROM VAKO060 WHERE LfdNr = ?", {lfdNr}).toInt(); };
    EXPECT_EQ(marke(1), 1);
    EXPECT_EQ(f.LblSummeMarkiert->text(), "20,00");
    klickeZeile(f.GridPos, 1);   // another row: the first is deselected
    EXPECT_EQ(marke(1), 0);
    EXPECT_EQ(marke(4), 1);
    f.markerSetzen();
    EXPECT_EQ(marke(4), 0);
    klickeZeile(f.GridPos, 0);
    EXPECT_EQ(marke(1), 1);
    EXPECT_EQ(marke(4), 0);
    EXPECT_EQ(f.LblSummeMarkiert->text(), "20,00");
    msgs_.answerNext(MsgAnswer::Yes);
    f.BtnDrucken->click();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO066").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT AngNr FROM VAKO060 WHERE LfdNr = 1").toInt(), 1);
    EXPECT_TRUE(conn().scalar("SELECT AngNr FROM VAKO060 WHERE LfdNr = ?", {4}).isNull()) << "not selected, not offered";
    EXPECT_EQ(f.GridOben->model()->rowCount(), 1) << "the offer list shows it";
}

// The marked sum is the sum of the marked positions from the opening on, kept as marks and blocks change.
TEST_F(RechnungsFenster, TheMarkedSumIsTheSumOfTheMarkedPositions) {
    testrech::position(dm(), 4, 1, "5.00", "19", "1", " ", 1);   // marked earlier
    testrech::position(dm(), 5, 1, "7.00", "19");
    TFrmVAKO_Rech01 f(dm(), nullptr, 1);
    f.show();
    ASSERT_EQ(f.GridPos->model()->rowCount(), 3);
    EXPECT_EQ(f.LblSummeAlle->text(), "32,00");
    EXPECT_EQ(f.LblSummeMarkiert->text(), "5,00");
    klickeZeile(f.GridPos, 0);   // marks the first position (2 x 10,00)
    EXPECT_EQ(f.LblSummeMarkiert->text(), "25,00");
    f.markerSetzen();
    EXPECT_EQ(f.LblSummeMarkiert->text(), "5,00");
    f.positionSperrenUmschalten(1);   // the marked one blocked: out of both sums
    EXPECT_EQ(conn().scalar("SELECT Status FROM VAKO060 WHERE LfdNr = ?", {4}).toString(), "X");
    EXPECT_EQ(f.LblSummeAlle->text(), "27,00");
    EXPECT_EQ(f.LblSummeMarkiert->text(), "0,00");
}

// While the preview is open the record card changes a position: nothing is booked, no copy is printed,
// and the user is told to destroy the printout; printed again, the invoice books the new amount.
TEST_F(RechnungsFenster, APositionChangedWhileThePreviewIsOpenIsNotBookedAndThePrintoutIsToBeDestroyed) {
    TFrmVAKO_Rech01 f(dm(), nullptr, 1);
    druckeAuf(f);
    const auto drucke = f.ausgeben;
    f.ausgeben = [&](const report::Document& d, const report::PrinterSettings& s, bool vorschau) {
        if (ausgaben_.isEmpty()) conn().exec(testsupport::testaufbau("UPDATE VAKO060 SET Betrag = 250 WHERE LfdNr = 1"));
        return drucke(d, s, vorschau);
    };
    ASSERT_TRUE(f.CBVorschau->isChecked());
    f.BtnDrucken->click();
    const QString j = QString::number(QDate::currentDate().year());
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_TRUE(msgs_.contains("Rechnung: >" + j + ".1< NICHT gebucht!\r\nDer Status der Positionen wurde NICHT geändert!\r\n\r\n"
                               "BITTE VERNICHTEN SIE DEN AUSDRUCK!"))
        << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(ausgaben_.size(), 1) << "no copy of an invoice not booked";
    EXPECT_EQ(conn().scalar("SELECT Status FROM VAKO060 WHERE LfdNr = 1").toString(), " ");
    f.BtnDrucken->click();
    ASSERT_EQ(rechnungen(), 1);
    EXPECT_EQ(platform::Decimal::fromDb(conn().scalar("SELECT ReBetrag FROM VAKO062"), 2).toString(), "595.00");
}

// Another workstation books an invoice while this one's is printed: the user is told to destroy the
// printout, and the original is printed again with the number it was booked under, then its copy.
TEST_F(RechnungsFenster, ANumberTakenMeanwhileIsToldAndTheOriginalIsPrintedAgainWithTheBookedNumber) {
    TFrmVAKO_Rech01 f(dm(), nullptr, 1);
    druckeAuf(f);
    const auto drucke = f.ausgeben;
    f.ausgeben = [&](const report::Document& d, const report::PrinterSettings& s, bool vorschau) {
        if (ausgaben_.isEmpty()) { EXPECT_TRUE(accounting::Rechnungslauf(dm()).einKunde(2).gebucht); }
        return drucke(d, s, vorschau);
    };
    f.CBVorschau->setChecked(false);
    f.BtnDrucken->click();
    const QString j = QString::number(QDate::currentDate().year());
    const QString erst = "R" + j + "1_000001", gebucht = "R" + j + "2_000001";
    EXPECT_EQ(ausgaben_, (QStringList{erst + "|Drucker|" + erst, gebucht + "|Drucker|" + gebucht, gebucht + "_K|Drucker|" + gebucht + "_K"}));
    EXPECT_TRUE(msgs_.contains(">" + j + ".1<") && msgs_.contains(">" + j + ".2<")) << msgs_.texts().join("|").toStdString();
    EXPECT_TRUE(msgs_.contains("BITTE VERNICHTEN SIE DEN AUSDRUCK!"));
    EXPECT_EQ(conn().scalar("SELECT ReNr FROM VAKO062 WHERE LfdNr_VAKO001 = ?", {1}).toInt(), 2);
}

// On a desk without a printer: printing straight away says what to do; the PDF saved from the preview and
// the run "nur PDF" issue and book the invoice.
TEST_F(RechnungsFenster, WithoutAPrinterTheInvoiceIsIssuedAsPdfFromThePreviewOrWithNurPdf) {
    const auto keinDrucker = [](const QString&) { return QString(); };
    TFrmVAKO_Rech01 f(dm(), nullptr, 1);
    f.druckerSuchen = keinDrucker;
    f.CBVorschau->setChecked(false);
    f.BtnDrucken->click();
    EXPECT_TRUE(msgs_.contains("Es ist kein Drucker eingerichtet")) << msgs_.texts().join("|").toStdString();
    EXPECT_TRUE(msgs_.contains("\"nur PDF\""));
    EXPECT_EQ(rechnungen(), 0);

    f.CBVorschau->setChecked(true);
    const QString gespeichert = ordner_.path() + "/Rechnung.pdf";
    testsupport::wennModal<report::PreviewDialog>([&](report::PreviewDialog& p) {
        p.setPdfPathChooser([&] { return gespeichert; });
        p.savePdf();
        p.reject();
    });
    f.BtnDrucken->click();
    EXPECT_EQ(rechnungen(), 1);
    EXPECT_EQ(conn().scalar("SELECT Status FROM VAKO060 WHERE LfdNr = 1").toString(), "L");
    EXPECT_TRUE(testrech::pdfText(gespeichert).contains("R E C H N U N G"));
    EXPECT_FALSE(msgs_.contains("konnte nicht gedruckt werden")) << "no copy for a printer there is none of";

    TFrmVAKO_Rech01 g(dm(), nullptr, 2);
    g.druckerSuchen = keinDrucker;
    g.CBVorschau->setChecked(false);
    g.CBNurPdf->setChecked(true);
    g.BtnDrucken->click();
    EXPECT_EQ(rechnungen(), 2);
    const QString archiv = ordner_.path() + "/Rechnungen/ReAus/" + QDate::currentDate().toString("yyyy") + "/R" +
                           QDate::currentDate().toString("yyyy") + "2_000002.pdf";
    EXPECT_TRUE(QFile::exists(archiv));
    EXPECT_TRUE(msgs_.contains(archiv)) << "the user is told where the invoice is";
    g.CBAngebot->setChecked(true);
    EXPECT_FALSE(g.CBNurPdf->isEnabled()) << "an offer has no archive file to be its output";
}

// "PDF speichern" in the preview proposes vako.ini's PDF folder, as this workstation maps its drive, and never
// saves into the invoice archive: the archive holds booked invoices only, filed there by the run itself. An
// invoice not booked and a trial invoice leave no file there; the PDFs the user saved stay his.
TEST_F(RechnungsFenster, ThePreviewSavesIntoThePdfFolderAndTheArchiveHoldsOnlyBookedInvoices) {
    dm().GlZugriff = 99;   // asked whether to book
    dm().GlPFadPDF = "R:\\PDF_Drucke\\";
    const QString jahr = QString::number(QDate::currentDate().year());
    const QString archiv = ordner_.path() + "/Rechnungen/ReAus/" + jahr;
    const QString pdfOrdner = QDir(ordner_.path() + "/PDF_Drucke").absolutePath();
    const QString name = "R" + jahr + "1_000001";
    const auto imArchiv = [&] { return QDir(archiv).entryList(QDir::Files | QDir::Hidden); };
    TFrmVAKO_Rech01 f(dm(), nullptr, 1);
    f.druckerSuchen = [](const QString&) { return QString(); };
    QString vorschlag;
    // the user tries the archive first, then keeps the folder and name offered
    const auto speichern = [&](const QString& versuch) {
        testsupport::wennModal<report::PreviewDialog>([&, versuch](report::PreviewDialog& p) {
            vorschlag = p.pdfFileName();
            if (!versuch.isEmpty()) {
                p.setPdfPathChooser([versuch] { return versuch; });
                p.savePdf();
            }
            p.setPdfPathChooser([&] { return vorschlag; });
            p.savePdf();
            p.reject();
        });
    };

    speichern(archiv + "/" + name + ".pdf");
    msgs_.answerNext(MsgAnswer::No);
    f.BtnDrucken->click();
    EXPECT_EQ(QFileInfo(vorschlag).absolutePath().toStdString(), pdfOrdner.toStdString());
    EXPECT_TRUE(QFileInfo(pdfOrdner).isDir()) << "the dialog opens in a folder that is there";
    EXPECT_TRUE(msgs_.contains("Rechnungsarchiv")) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(rechnungen(), 0);
    EXPECT_EQ(imArchiv(), QStringList()) << "an invoice not booked leaves no archive file";
    EXPECT_TRUE(testrech::pdfText(vorschlag).contains("R E C H N U N G"));

    f.CBProbe->setChecked(true);
    speichern(QString());
    f.BtnDrucken->click();
    EXPECT_EQ(QFileInfo(vorschlag).fileName(), "R" + jahr + "PROBE_000001.pdf");
    EXPECT_EQ(QFileInfo(vorschlag).absolutePath().toStdString(), pdfOrdner.toStdString());
    EXPECT_EQ(imArchiv(), QStringList()) << "a trial invoice has no archive file";

    // booked: the run files it in the archive; the user's PDF stays where he saved it
    f.CBProbe->setChecked(false);
    speichern(QString());
    msgs_.answerNext(MsgAnswer::Yes);
    f.BtnDrucken->click();
    EXPECT_EQ(rechnungen(), 1);
    EXPECT_EQ(imArchiv(), QStringList{name + ".pdf"});
    EXPECT_EQ(QDir(pdfOrdner).entryList(QDir::Files), (QStringList{name + ".pdf", "R" + jahr + "PROBE_000001.pdf"}));
}

// An invoice for a customer without billing conditions says so, and is written with key 2.
TEST_F(RechnungsFenster, ACustomerWithoutBillingConditionsIsToldAndInvoicedWithKeyTwo) {
    conn().execute("DELETE FROM VAKO003 WHERE LfdNr_VAKO001 = ?", {1});
    TFrmVAKO_Rech01 f(dm(), nullptr, 1);
    druckeAuf(f);
    f.CBVorschau->setChecked(false);
    f.BtnDrucken->click();
    EXPECT_TRUE(msgs_.contains("Kunden-Stammdaten-Fehler\r\n\r\nZum Kunden sind keine Faktura-Stammdaten angelegt! <Re_003>!"))
        << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(conn().scalar("SELECT ZahlBed FROM VAKO062").toString(), "2");
}

// The window opens with the accounts of today's rates alone; one without the revenue account does not,
// naming it as the parameter window labels it.
TEST_F(RechnungsFenster, TheWindowNeedsNoAccountsOfRatesNobodyUsesAndNamesAMissingOne) {
    conn().exec("DELETE FROM VAKO057 WHERE SA_2 IN ('KontoVorg16', 'KontoUSt16', 'KontoVorg5', 'KontoUSt5')");
    {
        TFrmVAKO_Rech01 f(dm(), nullptr, 1);
        ASSERT_TRUE(f.bereit()) << msgs_.texts().join("|").toStdString();
        druckeAuf(f);
        f.CBVorschau->setChecked(false);
        f.BtnDrucken->click();
        EXPECT_EQ(rechnungen(), 1);
    }
    conn().exec("DELETE FROM VAKO057 WHERE SA_2 = 'KontoErloes'");
    TFrmVAKO_Rech01 g(dm(), nullptr, 2);
    EXPECT_FALSE(g.bereit());
    EXPECT_TRUE(msgs_.contains("Erlöskonto:")) << msgs_.texts().join("|").toStdString();
}

// A run over all customers with gaps in the accounts names each missing account once, with the customers
// left uninvoiced, not the same refusal once per customer.
TEST_F(RechnungsFenster, ARunOverAllCustomersNamesEveryMissingAccountOnce) {
    conn().exec("DELETE FROM VAKO057 WHERE SA_2 IN ('KontoVorg19', 'KontoUSt7')");
    TFrmVAKO_Rech01 f(dm(), nullptr, 0);
    druckeAuf(f);
    ASSERT_TRUE(f.bereit());
    f.CBAlle->setChecked(true);
    f.CBVorschau->setChecked(false);
    msgs_.clear();
    f.BtnDrucken->click();
    EXPECT_EQ(rechnungen(), 0);
    ASSERT_EQ(msgs_.shown().size(), 1u) << msgs_.texts().join("|").toStdString();
    const QString text = msgs_.texts().value(0);
    EXPECT_TRUE(text.startsWith("FEHLER-Hinweis:\r\n\r\nDie Rechnungen an die Kunden 1, 2, 3 wurden NICHT erstellt!\r\n")) << text.toStdString();
    EXPECT_EQ(text.count("Firmen-Stammdaten"), 1);
    EXPECT_TRUE(text.endsWith("\"Verwendete Konten\":\r\nErlöse 19% MWSt:\r\nUmsatzsteuer  7% MWSt:")) << text.toStdString();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO060 WHERE Status = 'L'").toInt(), 0);
}

// The printer group's orientation lays out the document it prints: the original landscape, the copy as its
// own group says.
TEST_F(RechnungsFenster, ThePrinterGroupsOrientationIsApplied) {
    ASSERT_TRUE(core::Schreib_Druckerzuordnung(dm(), dm().GlWSNr, "DruReOrg", {"Laser", 0, "", 0, 2}));
    TFrmVAKO_Rech01 f(dm(), nullptr, 1);
    druckeAuf(f);
    QList<QPageLayout::Orientation> lagen;
    f.ausgeben = [&](const report::Document& d, const report::PrinterSettings&, bool) {
        lagen << d.orientation;
        return true;
    };
    f.CBVorschau->setChecked(false);
    f.BtnDrucken->click();
    EXPECT_EQ(lagen, (QList<QPageLayout::Orientation>{QPageLayout::Landscape, QPageLayout::Portrait}));
}

TEST_F(RechnungsFenster, WithoutCompanyDataTheWindowDoesNotOpen) {
    conn().exec("DELETE FROM VAKO013");
    const core::WindowResult r =
        core::WindowRegistry::open(nullptr, dm(), {accounting::kRech01Window, "Rechnungen", {"u_lfdnr_vako001", "u_lfdnr_vako061", "ParArt"}, {0, 0, " "}});
    EXPECT_EQ(r.code, int(QDialog::Rejected));
    EXPECT_TRUE(msgs_.contains("Die für eine Rechnungsstellung erforderlichen Firmendaten sind nicht erfasst!"));
}

} // namespace
