/*
 * Drives the request form for bookkeeping lists the way a user would and checks three results: the
 * text of the printed PDF, the messages shown and the number of journal rows stamped as closed.
 * The fixture posts two invoices of March 2024 through Journal; a test then picks a list kind,
 * fills in period, account or unit and clicks BtnAusgabe. Preview and request window are modal, so
 * the code that handles them, and the answers to questions, must be queued before the click or
 * call that opens them. The form takes its "today" as a constructor argument, which keeps the
 * presets independent of the clock, except where rows booked on the real day matter.
 */
#include "accounting/BuchLi_Anf_form.h"
#include "accounting/Journal.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "Kontenplan.h"
#include "platform/MessageService.h"
#include "report/PdfProbe.h"
#include "report/Preview_form.h"
#include "support/Files.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace accounting;
using platform::MsgAnswer;
using testsupport::kind;

namespace {

// Plays the full event sequence of a double click on column 0 of the given row. The events go to
// the viewport, because an item view receives its mouse input there and not on the outer widget.
// The row must exist and be laid out, otherwise visualRect is empty and the click lands nowhere
// useful.
void doppelklick(QTableWidget* t, int zeile) {
    const QPointF p = t->visualRect(t->model()->index(zeile, 0)).center();
    const QPointF g = t->viewport()->mapToGlobal(p);
    for (const QEvent::Type typ : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // The last button argument is the set of buttons still held: a release reports none, while
        // press and double click report the left one.
        QMouseEvent e(typ, p, g, Qt::LeftButton, typ == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(t->viewport(), &e);
    }
}

// Pins how month, year and quarter text become a date range. A month beats a quarter: "4" with
// "II" gives April alone, and "1-12" with "II" the whole year. The quarter counts only when the
// month is empty, so "IV" gives October to December. A two-digit year "24" means 2024, and
// February 2024 ends on the 29th.
TEST(Auswertungsperiode, MonthQuarterAndYear) {
    // An empty feld means the input is accepted. Otherwise it names the field to blame, and both
    // dates stay null.
    struct Fall {
        const char *monat, *jahr, *quartal;
        QDate von, bis;
        const char* feld;
    };
    const QList<Fall> faelle{
        {"1-12", "2024", "II", QDate(2024, 1, 1), QDate(2024, 12, 31), ""},
        {"01-12", "24", "", QDate(2024, 1, 1), QDate(2024, 12, 31), ""},
        {"4", "2024", "II", QDate(2024, 4, 1), QDate(2024, 4, 30), ""},
        {"2", "2024", "", QDate(2024, 2, 1), QDate(2024, 2, 29), ""},
        {"", "2024", "IV", QDate(2024, 10, 1), QDate(2024, 12, 31), ""},
        {"", "", "", {}, {}, "Jahr"},
        {"13", "2024", "", {}, {}, "Monat"},
        {"", "2024", "V", {}, {}, "Quartal"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.monat) + "/" + f.jahr + "/" + f.quartal);
        const Auswertungsperiode p = auswertungsperiode(f.monat, f.jahr, f.quartal);
        EXPECT_EQ(p.feld, QString::fromLatin1(f.feld));
        EXPECT_EQ(p.von, f.von);
        EXPECT_EQ(p.bis, f.bis);
    }
}

// Gives a test a fresh database with accounts, parameters and two posted invoices, six journal
// rows in all. Several tests count on exactly these rows, so another posting in SetUp would change
// their totals and stamp counts.
class ListenAnforderung : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // postings below would run on a database that was never set up.
        if (HasFatalFailure()) return;
        testkonten::legeAn(dm());
        testkonten::speichereParameter(dm());
        dm().DBName = "VAKO_001";
        dm().FName1 = "Prüf GmbH";
        // Gross 1190.00 is 1000.00 net plus 190.00 tax at 19 %; the next invoice is 107.00 from
        // 100.00 plus 7.00 at 7 %, on accounts of its own so that the rates stay apart.
        buche(QDate(2024, 3, 5), "-1190.00", "1000.00", "190.00");
        buche(QDate(2024, 3, 28), "-107.00", "100.00", "7.00", "8300", "1771");
    }
    // Builds one journal row. The parsed amount is dereferenced without a check, so b has to be a
    // valid number with a decimal point, such as "-1190.00".
    static Buchungszeile z(const char* vk, const char* gk, const char* b) {
        Buchungszeile r;
        r.vKonto = vk;
        r.gKonto = gk;
        r.betrag = *platform::Decimal::fromString(QString::fromLatin1(b));
        return r;
    }
    // Posts one invoice as three rows whose amounts must cancel out: -1190.00 + 1000.00 + 190.00 =
    // 0. The ASSERT needs a void function and leaves only this helper, so the calling test carries
    // on after a refused posting.
    void buche(QDate datum, const char* brutto, const char* netto, const char* steuer, const char* erloes = "8400", const char* ust = "1776") {
        Buchung b;
        b.belegDatum = datum;
        b.zeilen = {z("1400", erloes, brutto), z(erloes, "1400", netto), z(ust, "1400", steuer)};
        ASSERT_TRUE(Journal(dm()).buchen(b).ok());
    }
    // Counts stamped rows over the whole journal, not for one period. Zero therefore proves that
    // nothing at all was closed.
    int gestempelt() { return conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE Periodenabschl IS NOT NULL").toInt(); }
    // the user looks at the preview, saves it as PDF and closes it; returns what the PDF says
    void liesVorschau(QString& text) {
        // Only queues the step and returns at once. The string is filled later, while the
        // BtnAusgabe click runs the preview, so it must outlive that click. If a message comes
        // instead of a preview it stays empty, which is why tests assert that it is not.
        testsupport::wennModal<report::PreviewDialog>([this, &text](report::PreviewDialog& p) {
            const QString pdf = dir_.filePath("liste.pdf");
            // Supplies the path that a file dialog would otherwise ask for, so it has to be set
            // before savePdf.
            p.setPdfPathChooser([pdf] { return pdf; });
            p.savePdf();
            text = pdfprobe::text(pdf);
            // Ends the modal preview; until then the click that opened it does not return.
            p.reject();
        });
    }
    // Each test has its own fixture object and so its own folder, which is deleted with it. Within
    // one test, later previews write to the same liste.pdf.
    QTemporaryDir dir_;
    // Stands in for the message boxes: answers are queued with answerNext before the click, and
    // shown() keeps the messages in order until clear().
    platform::ScriptedMessages msgs_;
};

// Prints the same return twice, answering the closing question first with No and then with Yes, to
// show that printing alone stamps nothing.
TEST_F(ListenAnforderung, VatPreReturnOfTheMonthIsPrintedAndThePeriodClosedOnYes) {
    TFrmVAKO_BuchLi_Anf::registerWindow();
    // Set at the end of the window step and checked after open(). Without it the test would pass
    // even if the window never appeared and none of the checks inside ran.
    bool gesehen = false;
    testsupport::wennModal<TFrmVAKO_BuchLi_Anf>([&](TFrmVAKO_BuchLi_Anf& f) {
        EXPECT_EQ(f.windowTitle(), "Buchhaltungs-Listen-Anforderung");
        f.RBArt[TFrmVAKO_BuchLi_Anf::UStVA]->click();
        EXPECT_TRUE(f.PnlPeriode->isVisible());
        EXPECT_FALSE(f.PnlVDat->isVisible());
        f.CBMonat->setFocus();
        testsupport::bearbeite(f.CBMonat->lineEdit(), "3");
        testsupport::tippeUndVerlasse(f.EdJahr, "24");
        EXPECT_EQ(f.LblPeriode->text(), "01.03.2024 - 31.03.2024");

        // first the user only looks: no closing, the reminder
        QString text;
        liesVorschau(text);
        // The question comes after the preview has closed, within the same click, so the answer
        // has to be waiting by then.
        msgs_.answerNext(MsgAnswer::No);
        f.BtnAusgabe->click();
        // findInOrder yields a negative value unless the pieces occur in this sequence, so amounts
        // are tied to the labels before them. The tax due is 7,00 + 190,00 = 197,00.
        EXPECT_GE(pdfprobe::findInOrder(text, {"Umsatzsteuer-Voranmeldung", "01.03.2024 - 31.03.2024", "8400", "EE Erlöse 19", "1000,00",
                                               "Umsatzsteuer-Voranmeldung", "Umsätze 7 % MWSt:", "100,00", "MWSt 7 %:", "7,00",
                                               "Umsätze 19 % MWSt:", "1000,00", "MWSt 19 %:", "190,00", "Anmeldebetrag:", "197,00"}),
                  0)
            << text.toStdString();
        ASSERT_GE(msgs_.shown().size(), 2u);
        // The first message is the closing question with the period in it, the second the reminder
        // that follows a No.
        EXPECT_TRUE(msgs_.shown()[0].text.contains("> 01.03.2024 - 31.03.2024 <"));
        EXPECT_TRUE(msgs_.shown()[1].text.contains("Vergessen Sie bitte den Periodenabschluss"));
        EXPECT_EQ(gestempelt(), 0);

        // then closes the period
        liesVorschau(text);
        msgs_.answerNext(MsgAnswer::Yes);
        f.BtnAusgabe->click();
        // Both invoices lie in March, so all 2 x 3 rows are stamped.
        EXPECT_EQ(gestempelt(), 6);
        EXPECT_TRUE(Journal(dm()).periodeAbgeschlossen(QDate(2024, 3, 31)));
        gesehen = true;
        // Closes the modal window; open() below returns only then.
        f.BtnBeenden->click();
    });
    core::WindowRegistry::open(nullptr, dm(), {kBuchLiAnfWindow, "Buchungs-Kontroll-Listen", {}, {}});
    EXPECT_TRUE(gesehen);
}

// The preset year is shown whole, every digit of it, as the window opens at its own size.
TEST_F(ListenAnforderung, TheYearFieldShowsAllFourDigits) {
    TFrmVAKO_BuchLi_Anf::registerWindow();
    bool gesehen = false;
    testsupport::wennModal<TFrmVAKO_BuchLi_Anf>([&](TFrmVAKO_BuchLi_Anf& f) {
        // Closes the window when the step is left, also when the ASSERT below returns early.
        // Otherwise open() would wait forever.
        testsupport::SchliesseAmEnde zu(f);
        for (const int art : {TFrmVAKO_BuchLi_Anf::UStVA, TFrmVAKO_BuchLi_Anf::OffenePosten}) {
            f.RBArt[art]->click();
            // Lets the layout settle after the change of list kind, so that the width measured is
            // the one the user sees.
            QApplication::processEvents();
            QLineEdit* jahr = f.EdJahr;
            ASSERT_EQ(jahr->text().size(), 4);
            jahr->end(false);   // as the preset leaves it: the cursor behind the last digit
            jahr->grab();       // painting scrolls the text to the cursor
            const QRect innen = jahr->contentsRect().marginsRemoved(jahr->textMargins());
            // Asks which character sits 3 pixels inside the left edge. Position 0 means the text
            // starts there; had it scrolled to keep the cursor in view, the answer would be a
            // later position.
            EXPECT_EQ(jahr->cursorPositionAt(QPoint(innen.left() + 3, innen.center().y())), 0)
                << "the first digit of " << jahr->text().toStdString() << " is cut off at width " << jahr->width();
        }
        gesehen = true;
    });
    core::WindowRegistry::open(nullptr, dm(), {kBuchLiAnfWindow, "Buchungs-Kontroll-Listen", {}, {}});
    EXPECT_TRUE(gesehen);
}

// "PDF speichern" of a list starts in the report folder vako.ini names, through the drive folders, and
// the list's name makes a file name ("/" is no part of one).
TEST_F(ListenAnforderung, ThePreviewProposesItsPdfInTheReportFolder) {
    // Has to live until the end of the test, because the report folder set below is given in terms
    // of this drive and c.nativ() turns it into the real folder for the comparison.
    testsupport::LaufwerkC c;
    dm().paths.sReportDir = testsupport::LaufwerkC::daten("Berichte");
    TFrmVAKO_BuchLi_Anf::registerWindow();
    QString vorschlag;
    testsupport::wennModal<TFrmVAKO_BuchLi_Anf>([&](TFrmVAKO_BuchLi_Anf& f) {
        testsupport::SchliesseAmEnde zu(f);
        f.RBArt[TFrmVAKO_BuchLi_Anf::UStVA]->click();
        f.CBMonat->setFocus();
        testsupport::bearbeite(f.CBMonat->lineEdit(), "3");
        testsupport::tippeUndVerlasse(f.EdJahr, "24");
        testsupport::wennModal<report::PreviewDialog>([&](report::PreviewDialog& p) {
            // Reads the proposed name only; nothing is saved.
            vorschlag = p.pdfFileName();
            p.reject();
        });
        msgs_.answerNext(MsgAnswer::No);
        f.BtnAusgabe->click();
    });
    core::WindowRegistry::open(nullptr, dm(), {kBuchLiAnfWindow, "Buchungs-Kontroll-Listen", {}, {}});
    EXPECT_EQ(vorschlag, QDir(c.nativ("Berichte")).filePath("Umsatzsteuer-Voranmeldung.pdf"));
}

// Every bookkeeping list names in its footer the program as the edition calls itself, as the other
// reports do; none names the playground edition's product.
TEST_F(ListenAnforderung, TheFooterNamesTheProgramOfTheEdition) {
    // Swaps the application-wide display name and puts the old one back on leaving the test, even
    // after a failed ASSERT, so that later tests are not affected. The member initialiser reads
    // the old name before the constructor body sets the new one.
    struct Name {
        QString vorher = QApplication::applicationDisplayName();
        Name() { QApplication::setApplicationDisplayName("Ledrana"); }   // as the business edition starts
        ~Name() { QApplication::setApplicationDisplayName(vorher); }
    } name;
    // The form is built directly and shown without a modal loop, so the test can go on using it
    // line by line. The date is the day the form takes as today.
    TFrmVAKO_BuchLi_Anf f(dm(), nullptr, QDate(2024, 3, 28));
    f.show();
    for (const int art : {TFrmVAKO_BuchLi_Anf::Kontroll, TFrmVAKO_BuchLi_Anf::Kontenblaetter, TFrmVAKO_BuchLi_Anf::SummenSalden}) {
        SCOPED_TRACE(art);
        f.RBArt[art]->click();
        f.DTPVDatV->setDate(QDate(2024, 3, 1));
        f.DTPVDatB->setDate(QDate(2024, 3, 31));
        QString text;
        liesVorschau(text);
        f.BtnAusgabe->click();
        ASSERT_FALSE(text.isEmpty()) << msgs_.texts().join(" | ").toStdString();
        EXPECT_TRUE(text.contains("Erstellt mit Ledrana – Buchhaltung")) << text.toStdString();
        EXPECT_FALSE(text.contains("Quorvik")) << text.toStdString();
    }
}

// A "bis" before "von" is refused with the period named; nothing is listed and no period is closed.
TEST_F(ListenAnforderung, AReversedPeriodIsRefusedAndNothingListed) {
    // feld is the label the refusal must start with, which shows that the form blames the right
    // pair of dates.
    const struct {
        const char* name;
        int art;
        bool buchungsZeitraum;
        const char* feld;
    } faelle[]{
        {"Kontroll-Liste", TFrmVAKO_BuchLi_Anf::Kontroll, false, "Vorgangs-Zeitraum"},
        {"Buchungsdatum", TFrmVAKO_BuchLi_Anf::Kontroll, true, "Buchungs-Zeitraum"},
        {"Summen/Salden", TFrmVAKO_BuchLi_Anf::SummenSalden, false, "Berichts-Zeitraum"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        msgs_.clear();
        TFrmVAKO_BuchLi_Anf f(dm(), nullptr, QDate(2024, 3, 28));
        f.show();
        f.RBArt[fall.art]->click();
        f.DTPVDatV->setDate(QDate(2024, 3, 20));
        // For the booking-period case the voucher period stays valid, 20 to 31 March, so that only
        // the booking dates can cause the refusal.
        f.DTPVDatB->setDate(fall.buchungsZeitraum ? QDate(2024, 3, 31) : QDate(2024, 3, 10));
        if (fall.buchungsZeitraum) {
            f.CBBuchDat->setChecked(true);
            f.DTPBDatV->setDate(QDate(2024, 3, 20));
            f.DTPBDatB->setDate(QDate(2024, 3, 10));
        }
        // The step queued here is not used up by the refused click. It stays waiting and handles
        // the preview of the corrected request further down, so no second one is queued.
        bool vorschau = false;
        testsupport::wennModal<report::PreviewDialog>([&](report::PreviewDialog& p) {
            vorschau = true;
            p.reject();
        });
        f.BtnAusgabe->click();
        EXPECT_FALSE(vorschau);
        ASSERT_EQ(msgs_.shown().size(), 1u) << msgs_.texts().join(" | ").toStdString();
        EXPECT_EQ(msgs_.shown()[0].text, QString("Hinweis:\r\n\r\n%1: Das Datum „von“ liegt nach dem Datum „bis“.\r\nBitte den Zeitraum berichtigen.")
                                             .arg(fall.feld));
        EXPECT_EQ(gestempelt(), 0);

        // corrected, the list of March prints (and the waiting preview step is used up)
        if (fall.buchungsZeitraum) {
            f.DTPBDatV->setDate(QDate(2024, 3, 1));   // the rows were booked today
            f.DTPBDatB->setDate(QDate::currentDate());
        } else {
            f.DTPVDatV->setDate(QDate(2024, 3, 1));
        }
        // Of these cases only the totals list asks about closing the period. An answer queued for
        // the others would be left over.
        if (fall.art == TFrmVAKO_BuchLi_Anf::SummenSalden) msgs_.answerNext(MsgAnswer::No);
        f.BtnAusgabe->click();
        EXPECT_TRUE(vorschau);
        EXPECT_EQ(gestempelt(), 0);
    }
}

// A refused month must leave the form usable: the message is shown, the month falls back to the
// previous one and nothing is stamped. The presets are checked on both sides of the change from
// the 10th to the 11th.
TEST_F(ListenAnforderung, BadPeriodInputIsRefusedWithItsMessage) {
    TFrmVAKO_BuchLi_Anf f(dm(), nullptr, QDate(2024, 3, 10));
    f.show();
    f.RBArt[TFrmVAKO_BuchLi_Anf::UStVA]->click();
    // up to the 10th the month before is preset
    EXPECT_EQ(f.CBMonat->currentText(), "2");
    // February 2024 has 29 days, so the label also shows that leap years are respected.
    EXPECT_EQ(f.LblPeriode->text(), "01.02.2024 - 29.02.2024");
    testsupport::bearbeite(f.CBMonat->lineEdit(), "13");
    f.BtnAusgabe->click();
    ASSERT_FALSE(msgs_.shown().empty());
    EXPECT_TRUE(msgs_.shown().back().text.contains("korrekten Monat"));
    EXPECT_EQ(f.CBMonat->currentText(), "02");   // the month shown before
    EXPECT_EQ(gestempelt(), 0);

    // One day later the current month is preset instead. The second form is never shown; the
    // preset depends on choosing the list kind, not on being visible.
    TFrmVAKO_BuchLi_Anf spaeter(dm(), nullptr, QDate(2024, 3, 11));
    spaeter.RBArt[TFrmVAKO_BuchLi_Anf::UStVA]->click();
    EXPECT_EQ(spaeter.CBMonat->currentText(), "03");
}

// The month is typed key by key as the preset shows it, without a leading zero: "1" is January, not
// completed to October by the list of months.
TEST_F(ListenAnforderung, ATypedMonthIsTheMonthTyped) {
    TFrmVAKO_BuchLi_Anf f(dm(), nullptr, QDate(2024, 3, 28));
    f.show();
    f.activateWindow();   // as for the user: the field has the focus that completion needs
    // The window system activates a window some time after the request, so the test waits up to 3
    // seconds instead of checking at once.
    testsupport::warteBis([&] { return f.isActiveWindow(); }, 3000);
    ASSERT_TRUE(f.isActiveWindow());
    f.RBArt[TFrmVAKO_BuchLi_Anf::UStVA]->click();
    const struct {
        const char* getippt;
        const char* periode;
    } faelle[]{{"1", "01.01.2024 - 31.01.2024"}, {"11", "01.11.2024 - 30.11.2024"}, {"2", "01.02.2024 - 29.02.2024"}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.getippt);
        // The previous case ended by leaving the field, so the focus has to be set again for each
        // month.
        f.CBMonat->setFocus();
        ASSERT_TRUE(f.CBMonat->lineEdit()->hasFocus());
        testsupport::tippeUndVerlasse(f.CBMonat->lineEdit(), fall.getippt);
        // A completion to "10" would show up here as well as in the period below.
        EXPECT_EQ(f.CBMonat->currentText(), QString(fall.getippt));
        EXPECT_EQ(f.LblPeriode->text(), QString(fall.periode));
    }
    EXPECT_TRUE(msgs_.shown().empty()) << msgs_.texts().join(" | ").toStdString();
}

// Covers account search, an account without postings and the same form printing properly
// afterwards.
TEST_F(ListenAnforderung, AccountSheetsOfAnEmptyRangeWarnAndShowNothing) {
    TFrmVAKO_BuchLi_Anf f(dm(), nullptr, QDate(2024, 3, 20));
    f.show();
    f.RBArt[TFrmVAKO_BuchLi_Anf::Kontenblaetter]->click();
    // the user enters the from-account, types the start of a label and double-clicks the account found
    f.activateWindow();
    f.EdKtoV->setFocus();
    // The account grid opens in response to the focus change, which has to be processed first.
    QApplication::processEvents();
    ASSERT_TRUE(f.GridKonten->isVisible());
    testsupport::tippe(f.EdKtoV, "Mater");
    // With more than one match the double click on row 0 could pick a different account.
    ASSERT_EQ(f.GridKonten->rowCount(), 1);
    doppelklick(f.GridKonten, 0);
    EXPECT_EQ(f.EdKtoV->text(), "4000");
    EXPECT_EQ(f.LblKtoV->text(), "Material");
    EXPECT_FALSE(f.GridKonten->isVisible());
    // No preview step is queued, since a selection without rows must end in a message.
    f.BtnAusgabe->click();
    EXPECT_EQ(f.EdKtoB->text(), "4000");   // the to-account follows the from-account
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_EQ(msgs_.shown()[0].text, "Selektion:\r\n\r\nKEINE der Selektion entsprechenden Datensätz gefunden!");

    // the receivables account of March prints with its lines
    f.EdKtoV->setText("1400");
    // The to-account was filled with 4000 by the click before. Cleared, it follows the new
    // from-account again; left alone, the sheets would run from 1400 to 4000.
    f.EdKtoB->clear();
    QString text;
    liesVorschau(text);
    f.BtnAusgabe->click();
    // The preset period reaches past the form's day, 20 March, as the row of the 28th is printed.
    // The balance is -(1190,00 + 107,00) = -1297,00.
    EXPECT_GE(pdfprobe::findInOrder(text, {"Konten-Blätter", "1400", "BA Forderungen", "05.03.2024", "1190,00", "28.03.2024", "107,00",
                                           "Summen/Salden BA Forderungen", "-1297,00"}),
              0)
        << text.toStdString();
}

// The cash list works on a single account, so the to-field is hidden and an empty from-field is
// refused. Account 1400 replaces the preset 1000 because the fixture posts nothing to 1000.
TEST_F(ListenAnforderung, CashListNeedsItsAccountAndEndsWithTheBalance) {
    TFrmVAKO_BuchLi_Anf f(dm(), nullptr, QDate(2024, 3, 28));
    f.show();
    EXPECT_TRUE(f.RBArt[TFrmVAKO_BuchLi_Anf::Kontroll]->isChecked());
    f.RBArt[TFrmVAKO_BuchLi_Anf::Kasse]->click();
    EXPECT_EQ(f.EdKtoV->text(), "1000");
    EXPECT_FALSE(f.EdKtoB->isVisible());
    testsupport::bearbeite(f.EdKtoV, "");
    f.BtnAusgabe->click();
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_EQ(msgs_.shown()[0].text, "HINWEIS:\r\n\r\nDas Konto für die gewünschte Auswertung ist nicht angegeben!");

    testsupport::tippeUndVerlasse(f.EdKtoV, "1400");
    QString text;
    liesVorschau(text);
    f.BtnAusgabe->click();
    // The preset period is the single day 28 March. Its balance is 107,00, while the closing
    // balance also holds the earlier invoice: 1190,00 + 107,00 = 1297,00.
    EXPECT_GE(pdfprobe::findInOrder(text, {"Bestands-Kontroll-Liste", "Konto: 1400", "Betrieb: I", "Vorgang/Beleg: 28.03.2024", "28.03.2024", "1400",
                                           "107,00", "Perioden-Saldo:", "107,00", "Bestand zum 28.03.2024", "1297,00"}),
              0)
        << text.toStdString();
    // The invoice of 5 March counts in the closing balance but must not be listed as a row.
    EXPECT_FALSE(text.contains("05.03.2024"));
}

TEST_F(ListenAnforderung, OpenItemsNeedOneMonth) {
    // Marks the two gross rows, the only ones with 1400 as VKonto, so that the list has open items
    // to print.
    conn().execute("UPDATE VAKO065 SET BuchKZ='P' WHERE VKonto=?", {QStringLiteral("1400")});
    TFrmVAKO_BuchLi_Anf f(dm(), nullptr, QDate(2024, 3, 28));
    f.show();
    f.RBArt[TFrmVAKO_BuchLi_Anf::OffenePosten]->click();
    EXPECT_EQ(f.CBMonat->currentText(), "03");
    // "1-12" is a valid period for other uses of the month field, but this list takes one month
    // only and refuses it.
    testsupport::bearbeite(f.CBMonat->lineEdit(), "1-12");
    f.BtnAusgabe->click();
    ASSERT_FALSE(msgs_.shown().empty());
    EXPECT_TRUE(msgs_.shown().back().text.contains("korrekten Monat"));

    testsupport::bearbeite(f.CBMonat->lineEdit(), "3");
    QString text;
    liesVorschau(text);
    f.BtnAusgabe->click();
    // The two open amounts add up to the total: -1190,00 - 107,00 = -1297,00.
    EXPECT_GE(pdfprobe::findInOrder(text, {"Offene Forderungen/Verbindlichkeiten", "05.03.2024", "-1190,00", "28.03.2024", "-107,00",
                                           "BA Forderungen", "offen:", "-1297,00"}),
              0)
        << text.toStdString();
}

// The accounts are checked on the click, before any preview. No preview step or answer is queued,
// so a list that printed anyway would not get past its dialog.
TEST_F(ListenAnforderung, TotalsListNeedsTheStandardAccounts) {
    conn().exec("DELETE FROM VAKO057 WHERE SA_1='KtoPar'");
    TFrmVAKO_BuchLi_Anf f(dm(), nullptr, QDate(2024, 3, 28));
    f.show();
    f.RBArt[TFrmVAKO_BuchLi_Anf::SummenSalden]->click();
    f.BtnAusgabe->click();   // no preview and no question follow
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_TRUE(msgs_.shown()[0].text.contains("Die ERFORDERLICHEN Konten sind nicht definiert!"));

    // thirteen of them: the refusal names the fields still empty, as "Verwendete Konten" labels them
    ASSERT_TRUE(BuchParameter(dm()).speichern(par::KtoPar, testkonten::kontoParameter().mid(0, 13)).ok());
    // Empties the record of messages so that index 0 is the second refusal and not the first.
    msgs_.clear();
    f.BtnAusgabe->click();
    ASSERT_EQ(msgs_.shown().size(), 1u);
    const QString text = msgs_.shown()[0].text;
    EXPECT_TRUE(text.contains("Es sind NICHT ALLE ERFORDERLICHEN Konten definiert!"));
    // The leading line break ties each label to the start of a line, so that a label contained in
    // a longer one does not count as found.
    for (const char* feld : {"\r\nVorsteuer 16% MWSt", "\r\ngew.Skonti 16% MWSt", "\r\nerh.Skonti 19% MWSt"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(feld))) << feld << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("\r\nForderungen")) << "a field that is filled is not named";
    EXPECT_EQ(gestempelt(), 0);
}

// With GlMandant "385" the unit must be given. The test for the in-house unit below shows the
// other case, where an empty unit is accepted.
TEST_F(ListenAnforderung, BusinessUnitIsAskedForAndSelectsItsRows) {
    dm().GlBetriebe = true;
    dm().GlMandant = "385";
    TFrmVAKO_BuchLi_Anf f(dm(), nullptr, QDate(2024, 3, 28));
    f.show();
    f.CBBetrieb->setEditText("");
    f.BtnAusgabe->click();
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_EQ(msgs_.shown()[0].text, "HINWEIS:\r\n\r\nDer Betrieb für die gewünschte Auswertung ist nicht angegeben!");
    f.CBBetrieb->hidePopup();

    // the control list of unit "I" reads only its rows: the invoice of 5 March
    conn().execute("UPDATE VAKO065 SET Betrieb='I' WHERE BDat<?", {QDate(2024, 3, 10)});
    // The unit's key comes first, then two blanks and its name, as in the entries of the unit
    // list.
    f.CBBetrieb->setEditText("I  JYM-GmbH");
    f.DTPVDatV->setDate(QDate(2024, 3, 1));
    f.DTPVDatB->setDate(QDate(2024, 3, 31));
    QString text;
    liesVorschau(text);
    f.BtnAusgabe->click();
    EXPECT_GE(pdfprobe::findInOrder(text, {"BUCHUNGS-Kontroll-Liste", "Betrieb: I", "05.03.2024", "1190,00"}), 0) << text.toStdString();
    EXPECT_FALSE(text.contains("28.03.2024 1400"));
    EXPECT_FALSE(text.contains("107,00"));
}

// The finance-account boxes, ticked as the control list shows them, hold for every list kind that reads the
// journal by account: "NUR" lists the bank alone, "OHNE" everything but the bank.
TEST_F(ListenAnforderung, FinanceAccountBoxesLimitEveryListKind) {
    // the invoice of 5 March paid to the bank on 20 March
    const qint64 rechnung = conn().scalar("SELECT ReferenzNr FROM VAKO065 WHERE VKonto=?", {QStringLiteral("8400")}).toLongLong();
    // Makes the posting an invoice for the invoice journal. The one of 28 March gets no such
    // record, which is why 8300 is missing from that journal in both cases.
    core::insertRecord(conn(), "VAKO062", core::Record{{"Mandant", 1}, {"ReJahr", 2024}, {"ReNr", 1}, {"ReDat", QDate(2024, 3, 5)},
                                                       {"ReferenzNr", rechnung}});
    Buchung zahlung;
    zahlung.belegDatum = QDate(2024, 3, 20);
    zahlung.zeilen = {z("1200", "1400", "-1190.00"), z("1400", "1200", "1190.00")};
    // Adds the payment to the invoice's own reference number instead of posting it as a new one,
    // so that the invoice journal finds it too.
    ASSERT_TRUE(Journal(dm()).ergaenzen(rechnung, zahlung).ok());

    // The printed pairs read account, then counter account. The payment has two rows: "1200 1400"
    // belongs to the bank and "1400 1200" to receivables, so OHNE drops the first and keeps the
    // second.
    const struct {
        const char* name;
        int art;
        bool nur;
        QStringList gedruckt, nicht;
    } faelle[]{
        {"Kontroll NUR", TFrmVAKO_BuchLi_Anf::Kontroll, true, {"20.03.2024 1200 1400"}, {"1400 8400", "8300 1400", "1771"}},
        {"Kontroll OHNE", TFrmVAKO_BuchLi_Anf::Kontroll, false, {"1400 8400", "8300 1400", "20.03.2024 1400 1200"}, {"1200 1400"}},
        {"Kontenblätter NUR", TFrmVAKO_BuchLi_Anf::Kontenblaetter, true, {"BA Bank", "-1190,00"}, {"BA Forderungen", "EE Erlöse"}},
        {"Kontenblätter OHNE", TFrmVAKO_BuchLi_Anf::Kontenblaetter, false, {"BA Forderungen", "EE Erlöse 7", "BP Umsatzsteuer 7"}, {"BA Bank"}},
        {"Summen/Salden NUR", TFrmVAKO_BuchLi_Anf::SummenSalden, true, {"1200", "BA Bank", "1190,00"}, {"BA Forderungen", "8300", "1771"}},
        {"Summen/Salden OHNE", TFrmVAKO_BuchLi_Anf::SummenSalden, false, {"BA Forderungen", "8300", "1771"}, {"BA Bank"}},
        // the invoice journal hides the boxes and keeps what was ticked
        {"Rechnungs-Journal NUR", TFrmVAKO_BuchLi_Anf::Siebte, true, {"20.03.2024 1200 1400"}, {"1400 8400", "1776 1400", "8300"}},
        {"Rechnungs-Journal OHNE", TFrmVAKO_BuchLi_Anf::Siebte, false, {"1400 8400", "1776 1400", "1400 1200"}, {"1200 1400", "8300"}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        TFrmVAKO_BuchLi_Anf f(dm(), nullptr, QDate(2024, 4, 15));
        f.show();
        (fall.nur ? f.CBNurFinanz : f.CBOhneFinanz)->click();
        // The box was ticked while the control list was showing, so the tick has to survive this
        // change of kind.
        f.RBArt[fall.art]->click();
        // The dates come after the kind, because choosing a kind presets the period.
        f.DTPVDatV->setDate(QDate(2024, 3, 1));
        f.DTPVDatB->setDate(QDate(2024, 3, 31));
        QString text;
        liesVorschau(text);
        if (fall.art == TFrmVAKO_BuchLi_Anf::SummenSalden) msgs_.answerNext(MsgAnswer::No);   // no closing
        f.BtnAusgabe->click();
        ASSERT_FALSE(text.isEmpty()) << msgs_.texts().join(" | ").toStdString();
        // Reduces line breaks and runs of blanks to single blanks, so that "1400 8400" matches
        // however wide the columns are.
        const QString zeilen = text.simplified();
        for (const QString& t : fall.gedruckt) EXPECT_TRUE(zeilen.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        for (const QString& t : fall.nicht) EXPECT_FALSE(zeilen.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    }
    EXPECT_EQ(gestempelt(), 0);
}

// Each time the window becomes active again, after a list, the kind's period is preset anew.
TEST_F(ListenAnforderung, TheRequestIsPresetAgainAfterEachList) {
    TFrmVAKO_BuchLi_Anf f(dm(), nullptr, QDate(2024, 3, 28));
    f.show();
    // shown: the control list of the year so far, booked this month, by booking date
    EXPECT_EQ(f.DTPVDatV->date(), QDate(2024, 1, 1));
    EXPECT_EQ(f.DTPVDatB->date(), QDate(2024, 3, 28));
    EXPECT_EQ(f.DTPBDatV->date(), QDate(2024, 3, 1));
    EXPECT_EQ(f.DTPBDatB->date(), QDate(2024, 3, 28));
    EXPECT_TRUE(f.RBSort[1]->isChecked());

    // Each kind has a period and a sort order of its own; sortierung is the index into RBSort
    // expected after the list.
    const struct {
        int art;
        QDate von, bis;
        int sortierung;
    } faelle[]{
        {TFrmVAKO_BuchLi_Anf::Kontroll, QDate(2024, 1, 1), QDate(2024, 3, 28), 1},
        {TFrmVAKO_BuchLi_Anf::Kontenblaetter, QDate(2024, 3, 1), QDate(2024, 3, 31), 2},
        {TFrmVAKO_BuchLi_Anf::SummenSalden, QDate(2024, 1, 1), QDate(2024, 12, 31), 1},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.art);
        f.RBArt[fall.art]->click();
        f.DTPVDatV->setDate(QDate(2024, 3, 1));
        f.DTPVDatB->setDate(QDate(2024, 3, 31));
        // Sort button 3 is not the preset of any of the three kinds, so a preset that failed to
        // come back would be noticed. For the account sheets the dates entered equal the preset,
        // so there the sort order and the emptied account give the proof.
        f.RBSort[3]->setChecked(true);
        if (fall.art == TFrmVAKO_BuchLi_Anf::Kontenblaetter) f.EdKtoV->setText("1400");
        QString text;
        liesVorschau(text);
        f.BtnAusgabe->click();
        ASSERT_FALSE(text.isEmpty()) << msgs_.texts().join(" | ").toStdString();
        EXPECT_EQ(f.DTPVDatV->date(), fall.von);
        EXPECT_EQ(f.DTPVDatB->date(), fall.bis);
        EXPECT_TRUE(f.RBSort[fall.sortierung]->isChecked());
        EXPECT_TRUE(f.EdKtoV->text().isEmpty());
    }
}

// The control list names its booking period in the title and ends with the opening balance.
TEST_F(ListenAnforderung, ControlListShowsBookingPeriodAndOpeningBalance) {
    ASSERT_TRUE(Journal(dm()).anfangsbestand("1400", 2024, *platform::Decimal::fromString("250.00"), "AB", "AB Ford").ok());
    const QDate heute = QDate::currentDate();   // the rows were booked today
    // The booking period is compared with the day the rows were really booked, so this form gets
    // the true date instead of a fixed one.
    TFrmVAKO_BuchLi_Anf f(dm(), nullptr, heute);
    f.show();
    f.DTPVDatV->setDate(QDate(2024, 3, 1));
    f.DTPVDatB->setDate(QDate(2024, 3, 31));
    f.CBBuchDat->setChecked(true);
    // Starting a day earlier also covers a run in which midnight passes between the fixture's
    // postings and this line.
    f.DTPBDatV->setDate(heute.addDays(-1));
    f.DTPBDatB->setDate(heute);
    f.EdKtoV->setText("1400");
    QString text;
    liesVorschau(text);
    f.BtnAusgabe->click();
    const QString buchung = heute.addDays(-1).toString("dd.MM.yyyy") + " - " + heute.toString("dd.MM.yyyy");
    EXPECT_GE(pdfprobe::findInOrder(text, {"BUCHUNGS-Kontroll-Liste", "Buchungszeitraum: " + buchung, "Vorgang/Beleg: 01.03.2024 - 31.03.2024",
                                           "1190,00", "107,00", "Perioden-Saldo:", "1297,00", "Anfangsbestand zum: 01.01.2024", "250,00",
                                           "Bestand zum 31.03.2024", "1297,00"}),
              0)
        << text.toStdString();
}

// A period is closed only once it is over: the postings still to come in it must book. A list of a
// period still running is only looked at: no question and no hint about closing follow it.
TEST_F(ListenAnforderung, OnlyAPeriodThatIsOverIsClosed) {
    const QDate heute = QDate::currentDate();
    // Goes to the first of the month before stepping back, so the result is always the first day
    // of last month. From 31 March a plain step back would land on the last day of February.
    const QDate vormonat = QDate(heute.year(), heute.month(), 1).addMonths(-1);
    // One voucher on the 4th of last month and one today, so that closing last month has rows to
    // stamp and rows to leave alone.
    buche(vormonat.addDays(3), "-119.00", "100.00", "19.00");
    buche(heute, "-11.90", "10.00", "1.90");
    TFrmVAKO_BuchLi_Anf f(dm(), nullptr, heute);
    f.show();
    f.RBArt[TFrmVAKO_BuchLi_Anf::SummenSalden]->click();

    // the whole current year, as preset, and a period ending today: the list and nothing after it
    for (const QDate bis : {QDate(heute.year(), 12, 31), heute}) {
        SCOPED_TRACE(bis.toString(Qt::ISODate).toStdString());
        msgs_.clear();
        // Entered again on each pass, because the form presets its period anew after a list.
        f.DTPVDatV->setDate(QDate(heute.year(), 1, 1));
        f.DTPVDatB->setDate(bis);
        QString text;
        liesVorschau(text);
        f.BtnAusgabe->click();
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(msgs_.shown().empty()) << msgs_.texts().join(" | ").toStdString();
        EXPECT_EQ(gestempelt(), 0);
    }

    // last month is closed on "Ja"
    msgs_.clear();
    f.DTPVDatV->setDate(vormonat);
    // The last day of last month: one month on from its first day, then one day back.
    f.DTPVDatB->setDate(vormonat.addMonths(1).addDays(-1));
    QString text;
    liesVorschau(text);
    msgs_.answerNext(MsgAnswer::Yes);
    f.BtnAusgabe->click();
    ASSERT_EQ(msgs_.shown().size(), 1u) << msgs_.texts().join(" | ").toStdString();
    EXPECT_TRUE(msgs_.shown()[0].text.contains("Soll der Periodenabschluss"));
    // Only the three rows of last month's voucher are stamped, not today's and not the older ones
    // of the fixture.
    EXPECT_EQ(gestempelt(), 3);
    Journal j(dm());
    EXPECT_TRUE(j.periodeAbgeschlossen(vormonat));
    EXPECT_FALSE(j.periodeAbgeschlossen(heute));

    // a posting dated today still books, one dated last month no longer
    Buchung b;
    // A balanced cash sale, used for both dates below so that only the voucher date can decide
    // whether it books.
    b.zeilen = {z("1000", "8400", "-10.00"), z("8400", "1000", "10.00")};
    b.belegDatum = heute;
    const Gebucht g = j.buchen(b);
    EXPECT_TRUE(g.ok()) << g.message.toStdString();
    b.belegDatum = vormonat;
    EXPECT_FALSE(j.buchen(b).ok());
    // Neither the accepted nor the refused posting changes the number of stamped rows.
    EXPECT_EQ(gestempelt(), 3);
}

} // namespace

// The in-house unit is the user's own company, in the unit list and on the printed list.
TEST_F(ListenAnforderung, TheInHouseUnitIsTheUsersCompany) {
    // The globals are set before the form is built, so that its unit list can be filled from them.
    dm().GlBetriebe = true;
    dm().GlMandant = "1";
    dm().GlFirmAbk = "Spielgeräte Nord";
    TFrmVAKO_BuchLi_Anf f(dm(), nullptr, QDate(2024, 3, 28));
    f.show();
    EXPECT_EQ(f.CBBetrieb->itemText(0), "I  Spielgeräte Nord");
    // Left empty on purpose: with GlMandant "1" the list is printed for the in-house unit instead
    // of being refused.
    f.CBBetrieb->setEditText("");
    f.DTPVDatV->setDate(QDate(2024, 3, 1));
    f.DTPVDatB->setDate(QDate(2024, 3, 31));
    QString text;
    liesVorschau(text);
    f.BtnAusgabe->click();
    // The list entry has two blanks between key and name, the printed heading is expected with
    // one.
    EXPECT_GE(pdfprobe::findInOrder(text, {"BUCHUNGS-Kontroll-Liste", "Betrieb: I Spielgeräte Nord"}), 0) << text.toStdString();
    EXPECT_FALSE(text.contains("JYM")) << text.toStdString();
}
