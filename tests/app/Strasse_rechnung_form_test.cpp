// The business edition's main road through the real windows: a billing position typed on the customer's
// record card, the invoice run from the main menu, the payment with discount, and the rows and files each
// window leaves behind.
#include "../accounting/RechDaten.h"

#include "accounting/ArtikelVw.h"
#include "accounting/BuchLi_Anf_form.h"
#include "accounting/BuchPar.h"
#include "accounting/Mahn_form.h"
#include "accounting/Rech01_form.h"
#include "accounting/ZahEinVw_form.h"
#include "app/Windows.h"
#include "contacts/VAKO_Kartei_Fakt_form.h"
#include "contacts/VAKO_Kartei_form.h"
#include "contacts/Vako_Kunden.h"
#include "contacts/Vako_Kunden_Rechnung.h"
#include "core/DataModule.h"
#include "core/LQ_Men.h"
#include "core/MenCommands.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "report/Preview_form.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Decimal;
using platform::MsgAnswer;
using testsupport::kind;
using testsupport::taste;
using testsupport::tippe;
using testsupport::wennModal;

namespace {

// The business main window as far as the command runner sees it.
struct GeschaeftsHost : core::LqMenuHost {
    // No main window exists in the test, so there is no widget to hand out.
    QWidget* hostWidget() override { return nullptr; }
    void setKundenPanel(const QString&) override {}
    void showHint(const QString&) override {}
    void runCommandById(const QString&) override {}
};

// Fixture for the business edition. It writes the customer, an article and a bank account through
// the program's own functions, so that the test can begin at the record card and put just the
// billing data through the windows.
class StrasseRechnungFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // Comes first, because the customer, the article and the bank account below are added to
        // the books it lays down.
        testrech::grundlage(dm(), ordner_.path());   // "VAKO_001", chart, standard accounts, company, rates
        dm().GlServiceLogin = true;   // every right
        dm().GlZ1 = 1;
        dm().GlBenutzer = QStringLiteral("meier");
        kundeAnlegen();
        // The ASSERTs in kundeAnlegen() return from that function alone; this stops SetUp when the
        // customer could not be stored.
        if (HasFatalFailure()) return;
        // karte() reads this 0 as the sign that the customer search will come up first.
        dm().GlLfdNr001 = 0;   // the program starts without an active customer
        // The price of 80.00 and tax key 1 come back on the record card as the proposals 80,00 and
        // 19,00.
        const core::WriteResult w = accounting::speichereArtikel(
            dm(), core::Record{{"ArtNr", "JHU"}, {"Text", "Jahreshauptuntersuchung"}, {"LangText", "laut Vertrag"}, {"VK", "80.00"}, {"USTKz", "1"}},
            0);
        ASSERT_TRUE(w.ok()) << w.message.toStdString();
        // the firm's bank account, one of the receiving accounts the payment window offers
        core::insertRecord(dm().db(), "VAKO022",
                           core::Record{{"Mandant", 1}, {"LfdNr", 41}, {"Konto", "1210"}, {"KontoBez", "Bank 1"}, {"KtoArt", 1}, {"Verwendung", 1}});
        registerAllWindows();
    }
    // The customer as the contact form saves it, with the billing conditions of its invoice tab.
    void kundeAnlegen() {
        contacts::KontaktEingabe e;
        // GueltBis is passed as a null value that still has the type of a date, so the contact
        // gets no end date.
        e.felder = core::Record{{"SuchName", "AHRENSBURG"}, {"KdNr", ""}, {"Name1", "Gemeinde Ahrensburg"}, {"Name2", "Bauhof"},
                                {"PLZS", "22926"}, {"Ort", "Ahrensburg"}, {"Strasse", "Marktplatz 1"},
                                {"GueltBis", QVariant(QMetaType(QMetaType::QDate))}, {"Status", ""}, {"Gruppe", "0"}};
        e.arten.kunde = true;
        e.arten.allgAdr = true;
        contacts::SpeicherKontext k;
        k.modus = core::Modus::Neu;
        k.aufruf = contacts::kundenAufruf('I', 'S', 'M', "0");
        const contacts::SpeicherErgebnis r = contacts::speichereKontakt(dm(), e, k);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        // The key has to be known before the billing conditions are filled in, since they refer to
        // the customer by it.
        kunde_ = int(r.key);
        contacts::Abrechnung a;
        a.lfdNr001 = kunde_;
        // Starts a year back, so the conditions already apply to an invoice written today.
        a.GueltVon = QDate::currentDate().addYears(-1);
        a.ZKond = 2;
        a.IBAN = "DE02120300000000202051";
        const core::WriteResult w = contacts::speichereAbrechnung(dm(), a);
        ASSERT_TRUE(w.ok()) << w.message.toStdString();
    }
    // Runs the business main menu's entry `id` as a click on it does.
    bool menue(const QString& id) {
        const auto cmds = core::lqCommands(dm());
        // An id that is not in the list is reported here and makes the function return false
        // instead of running anything.
        const core::MenuCommand* c = core::findCommand(cmds, id);
        EXPECT_NE(c, nullptr) << id.toStdString();
        return c && core::runMenuCommand(dm(), host_, *c);
    }
    // The customer's record card, the way the business edition opens it: the customer entry asks for the
    // contact unless one is active, the customer form opens its card; `step` runs on the card, then card and
    // form are closed.
    void karte(const std::function<void(contacts::TFrmVAKO_Kartei&)>& step) {
        // without an active customer the search comes first, the user types the name
        if (dm().GlLfdNr001 == 0)
            wennModal("TFrm_KundIdent", [](QWidget& suche) {
                auto* name = kind<QLineEdit>(suche, "s_suchname");
                tippe(name, "AHRENS");
                taste(name, Qt::Key_Return);
            });
        bool gelaufen = false;
        wennModal<contacts::TFrmVAKO_Kartei>([&](contacts::TFrmVAKO_Kartei& k) {
            // An ASSERT that fails inside step returns from step alone, so card and form are still
            // closed afterwards.
            step(k);
            gelaufen = true;
            kind<QPushButton>(k, "DBN_Beenden")->click();
            // Set up after the card has been closed. The customer form lies beneath the card, and
            // a handler waiting from the start could close it before the card's step had run.
            wennModal("TFrm_Kunden", [](QWidget& f) { kind<QPushButton>(f, "BtnSchliessen")->click(); });
        });
        EXPECT_TRUE(menue("&Kunden-Bearbeitung"));
        // Catches the case that the entry ran but the card did not open, which would otherwise
        // pass without step having been called.
        EXPECT_TRUE(gelaufen) << msgs_.texts().join("|").toStdString();
    }
    int anzahl(const QString& sql, const QVariantList& b = {}) { return conn().scalar(sql, b).toInt(); }
    // Gives the amount as text with two decimals and a point, such as 238.00, so sums are compared
    // exactly and not as floating point numbers.
    QString betrag(const QString& sql, const QVariantList& b = {}) { return Decimal::fromDb(conn().scalar(sql, b), 2).toString(); }

    // Key of the customer stored in SetUp; the rows of position and invoice are checked against
    // it.
    int kunde_ = 0;
    // Holds the files of the whole run: archive, dunning letters and the saved list. As a member
    // it exists before SetUp and is removed with the fixture.
    QTemporaryDir ordner_;
    GeschaeftsHost host_;
    platform::ScriptedMessages msgs_;
};

} // namespace

// The stages build on one another. Two units at 100,00 make 200,00 net, 38,00 tax at 19 % and
// 238,00 gross. A payment of 230,00 leaves 8,00, which is booked as discount. The dunning run then
// has nothing to claim, and the control list shows the postings of both steps. The invoice's
// ReferenzNr ties the postings in VAKO065 together from the first booking to the last.
TEST_F(StrasseRechnungFenster, FromTheRecordCardThroughTheInvoiceRunToThePaymentWithDiscount) {
    const int jahr = QDate::currentDate().year();

    // ---- a billing position typed on the customer's record card
    int zeilenNachSpeichern = -1;
    karte([&](contacts::TFrmVAKO_Kartei& k) {
        kind<QPushButton>(k, "BtnDok_Leist")->click();   // "zur Faktura"
        EXPECT_EQ(kind<QLineEdit>(k, "EdLDat")->text(), QDate::currentDate().toString("dd.MM.yyyy")) << "the card's date";
        auto* artikel = kind<QLineEdit>(k, "EdArtikel");
        artikel->setFocus();
        // Typed in small letters on purpose: the field turns the entry into JHU, and price and tax
        // rate are then filled in from the article.
        tippe(artikel, "jhu");
        EXPECT_EQ(artikel->text(), "JHU");
        auto* preis = kind<QLineEdit>(k, "EdBetrag");
        EXPECT_EQ(preis->text(), "80,00") << "the article's price";
        EXPECT_EQ(kind<QLineEdit>(k, "EdMWSt")->text(), "19,00");
        // The proposed price is still in the field, so it is selected first and the typing
        // replaces it instead of adding to it.
        preis->selectAll();
        tippe(preis, "100,00");   // the firm's price for this customer
        tippe(kind<QLineEdit>(k, "EdAnzahl"), "2");
        kind<QPushButton>(k, "BtnSpeichern_F")->click();
        // Counted while the card is open. The -1 it starts from would show that the step did not
        // get here.
        zeilenNachSpeichern = kind<QTableView>(k, "wwDBG060")->model()->rowCount();
    });
    EXPECT_EQ(zeilenNachSpeichern, 1) << "the card lists the saved position";
    EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
    const auto pos = conn().first("SELECT * FROM VAKO060");
    ASSERT_TRUE(pos.has_value()) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO060"), 1);
    EXPECT_EQ(pos->toInt("LfdNr_VAKO001"), kunde_);
    EXPECT_EQ(pos->str("ArtNr").trimmed(), "JHU");
    EXPECT_EQ(pos->str("ArtText"), "Jahreshauptuntersuchung");
    EXPECT_EQ(Decimal::fromDb(pos->value("Betrag"), 2).toString(), "100.00");
    EXPECT_EQ(Decimal::fromDb(pos->value("Anzahl"), 2).toString(), "2.00");
    EXPECT_EQ(Decimal::fromDb(pos->value("Steuer"), 2).toString(), "19.00");
    // An empty Status marks a position not yet invoiced; the invoice run sets it to L.
    EXPECT_TRUE(pos->str("Status").trimmed().isEmpty());
    EXPECT_EQ(db::dateOf(pos->value("LDat")), QDate::currentDate());

    // ---- the invoice run from the main menu, for that customer
    QStringList ausgaben;
    bool gedruckt = false;
    wennModal<accounting::TFrmVAKO_Rech01>([&](accounting::TFrmVAKO_Rech01& f) {
        // the printer: the user prints what the preview shows
        f.ausgeben = [&](const report::Document& d, const report::PrinterSettings&, bool vorschau) {
            ausgaben << d.title + (vorschau ? "|Vorschau" : "|Drucker");
            return true;
        };
        ASSERT_EQ(f.GridOben->model()->rowCount(), 1) << "the one customer with open positions";
        testsupport::klickeZeile(f.GridOben, 0);
        EXPECT_EQ(f.aktuellerKunde(), kunde_);
        EXPECT_EQ(f.GridPos->model()->rowCount(), 1);
        // The net total, 2 times 100,00; the tax is added on the invoice itself.
        EXPECT_EQ(f.LblSummeAlle->text(), "200,00");
        ASSERT_TRUE(f.BtnDrucken->isEnabled());
        f.BtnDrucken->click();
        // Set after the click has returned, so an ASSERT that fails above leaves it false and the
        // test ends after the menu entry.
        gedruckt = true;
        EXPECT_EQ(f.GridOben->model()->rowCount(), 0) << "nobody left to invoice";
        f.BtnSchliessen->click();
    });
    msgs_.clear();
    ASSERT_TRUE(menue("Rechnungen erstellen"));
    ASSERT_TRUE(gedruckt);
    EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
    // The same name is expected in three places: as title of the preview, with _K as title of the
    // copy, and with .pdf as the archived file.
    const QString name = "R" + QString::number(jahr) + "1_000001";
    EXPECT_EQ(ausgaben, (QStringList{name + "|Vorschau", name + "_K|Drucker"})) << "the invoice in the preview, then its copy";
    ASSERT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), 1);
    // The count of 1 checked just before makes it valid to dereference the result without a
    // further test.
    const db::Row re = *conn().first("SELECT * FROM VAKO062");
    EXPECT_EQ(re.toInt("LfdNr_VAKO001"), kunde_);
    EXPECT_EQ(re.toInt("ReJahr"), jahr);
    EXPECT_EQ(re.toInt("ReNr"), 1);
    EXPECT_EQ(Decimal::fromDb(re.value("ReBetrag"), 2).toString(), "238.00");
    const QVariant referenz = re.value("ReferenzNr");
    // Without this check the balance below would say little, as a sum over no rows proves nothing
    // about the postings.
    EXPECT_GT(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE ReferenzNr=?", {referenz}), 0);
    EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=?", {referenz}), "0.00") << "the postings balance";
    // Debits are stored as negative amounts, credits as positive ones: -238.00 on 1400 against
    // 200.00 on 8400 and 38.00 on 1776 add up to 0.00.
    EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=? AND VKonto=?", {referenz, QStringLiteral("1400")}), "-238.00");
    EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=? AND VKonto=?", {referenz, QStringLiteral("8400")}), "200.00");
    EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=? AND VKonto=?", {referenz, QStringLiteral("1776")}), "38.00");
    const QString archiv = ordner_.path() + "/Rechnungen/ReAus/" + QString::number(jahr);
    // Hidden files are listed too, so a temporary file with a leading dot would also be noticed.
    EXPECT_EQ(QDir(archiv).entryList(QDir::Files | QDir::Hidden), QStringList{name + ".pdf"}) << "the archive file, no leftover";
    const QString text = testrech::pdfText(archiv + "/" + name + ".pdf");
    for (const char* soll : {"Gemeinde Ahrensburg", "Jahreshauptuntersuchung", "238,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(soll))) << soll << "\n" << text.toStdString();

    // the card shows the position with its invoice
    QString status, reNr;
    karte([&](contacts::TFrmVAKO_Kartei& k) {
        auto* grid = kind<QTableView>(k, "wwDBG060");
        ASSERT_EQ(grid->model()->rowCount(), 1);
        const QStringList felder = contacts::faktSpaltenFelder();
        // The column is found by its field name, not by a fixed position. An unknown name gives
        // column -1, hence an empty text, and the check below fails.
        status = grid->model()->index(0, int(felder.indexOf("Status"))).data().toString().trimmed();
        reNr = grid->model()->index(0, int(felder.indexOf("ReNr"))).data().toString().trimmed();
    });
    EXPECT_EQ(status, "L");
    EXPECT_EQ(reNr, QString::number(jahr) + "1");
    EXPECT_EQ(conn().scalar("SELECT Status FROM VAKO060").toString(), "L");
    // The year with a 1 appended, as a number: 2030 gives 20301, the same digits the card shows as
    // text.
    EXPECT_EQ(conn().scalar("SELECT ReNr FROM VAKO060").toLongLong(), qint64(jahr) * 10 + 1);

    // ---- the payment with discount through "Rechnungen ausbuchen"
    bool bezahlt = false;
    wennModal<accounting::TFrmVAKO_ZahEinVw>([&](accounting::TFrmVAKO_ZahEinVw& f) {
        // Named, so that it lasts to the end of the handler, which has no closing click of its
        // own.
        const testsupport::SchliesseAmEnde schluss(f);
        // Cleared first, so that a number already proposed cannot mix with the typed one.
        f.EdtReNr->clear();
        tippe(f.EdtReNr, QString::number(jahr) + "1");
        // Return loads the invoice. The locked number field and the amount of 238,00 are the signs
        // that it was found.
        taste(f.EdtReNr, Qt::Key_Return);
        EXPECT_FALSE(f.EdtReNr->isEnabled()) << "the invoice is loaded";
        EXPECT_EQ(f.LblReBetrag->text(), "238,00");
        f.CmbKonto->lineEdit()->clear();
        tippe(f.CmbKonto->lineEdit(), "1210");
        f.EdtBetrag->clear();
        tippe(f.EdtBetrag, "230,00");
        // The answers are used in the order the window asks. No to going back keeps the smaller
        // amount, Yes books the missing 8,00 as discount, and the last No ends the entry.
        msgs_.answerNext(MsgAnswer::No);    // "... KLEINER als der offene Betrag, ZURÜCK?"
        msgs_.answerNext(MsgAnswer::Yes);   // "Soll die DIFFERENZ ... als SKONTO verbucht werden?"
        msgs_.answerNext(MsgAnswer::No);    // "Weiteren Zahlungseingang erfassen?"
        f.BtnSpeichern->click();
        // The window closes itself after the last answer. This has to be read before the guard's
        // scope ends.
        bezahlt = !f.isVisible();
    });
    msgs_.clear();
    ASSERT_TRUE(menue("&Rechnungen ausbuchen"));
    EXPECT_TRUE(bezahlt) << msgs_.texts().join("|").toStdString();
    // the hint on the smaller amount, then the three questions
    EXPECT_EQ(msgs_.shown().size(), 4u) << msgs_.texts().join("|").toStdString();
    EXPECT_TRUE(msgs_.contains("Soll die DIFFERENZ von > 8,00 € <\r\nals SKONTO verbucht werden?")) << msgs_.texts().join("|").toStdString();
    // Read again, because re still holds the values from before the payment.
    const db::Row nach = *conn().first("SELECT * FROM VAKO062");
    EXPECT_EQ(nach.str("ErlKz"), "J") << "the invoice is settled";
    // Just the money received counts here; the 8,00 discount settles the invoice without being
    // added.
    EXPECT_EQ(Decimal::fromDb(nach.value("GesEingang"), 2).toString(), "230.00");
    // On the accounts that is -230.00 bank, -6.72 discount, 36.72 tax and 200.00 revenue, with
    // 1400 at zero: together 0.00.
    EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=?", {referenz}), "0.00") << "the postings still balance";
    EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=? AND VKonto='1210'", {referenz}), "-230.00") << "the bank";
    EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=? AND VKonto=?", {referenz, QStringLiteral("1400")}), "0.00") << "nothing left owed";
    // the 8,00 off: 6,72 discount at 19 % and its 1,28 tax back
    EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=? AND VKonto=?", {referenz, QStringLiteral("8736")}), "-6.72");
    // 8,00 divided by 1,19 is 6,72 rounded, which leaves 1,28 tax; the 38,00 booked with the
    // invoice drop to 36,72.
    EXPECT_EQ(betrag("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=? AND VKonto=?", {referenz, QStringLiteral("1776")}), "36.72");

    // ---- the dunning window: nothing is due, nothing is written
    {
        // All three levels get their texts before the window opens, so an empty run is due to the
        // settled invoice and not to missing parameters.
        accounting::BuchParameter par(dm());
        for (int stufe = 1; stufe <= 3; ++stufe)
            ASSERT_TRUE(par.speichern(accounting::par::mahnPar(stufe), {{"MaBez", QString("Mahnung %1").arg(stufe)}, {"MaText", "Bitte zahlen."},
                                                                      {"MaFuss", "Zahlbar bis <D>."}, {"MaFrist", "10"}, {"MaGebuehr", "0"}})
                            .ok());
    }
    QString anzahlMahnungen;
    wennModal<accounting::TFrmVAKO_Mahn>([&](accounting::TFrmVAKO_Mahn& f) {
        // Read before the start button is pressed; if the handler did not run, the text stays
        // empty and does not match the expected 0.
        anzahlMahnungen = f.LblAnzahl->text();
        f.ausgeben = [](const report::Document&, const report::PrinterSettings&) {
            // The lambda returns a value, which gtest's ASSERT macros do not allow; ADD_FAILURE
            // records the error and lets it go on.
            ADD_FAILURE() << "no letter is due";
            return false;
        };
        f.BtnStart->click();
        f.BtnEnde->click();
    });
    msgs_.clear();
    ASSERT_TRUE(menue("Mahnwesen"));
    EXPECT_EQ(anzahlMahnungen, "0");
    // The whole list is compared, so both texts must appear in this order and no other message may
    // join them.
    EXPECT_EQ(msgs_.texts(), (QStringList{"Hinweis zu Mahnungen!\r\nDerzeit sind keine Rechnungen im Mahnwesen!",
                                          "Es wurden keine offenen Rechnungen gefunden!"}));
    EXPECT_TRUE(conn().scalar("SELECT MahnKz FROM VAKO062").toString().trimmed().isEmpty());
    // A folder that does not exist also gives an empty list, so it does not matter whether the
    // window created it.
    EXPECT_TRUE(QDir(ordner_.path() + "/Rechnungen/MAHN").entryList(QDir::Files).isEmpty()) << "no letter filed";

    // ---- the booking control list of this month, saved from its preview
    QString liste;
    wennModal<accounting::TFrmVAKO_BuchLi_Anf>([&](accounting::TFrmVAKO_BuchLi_Anf& f) {
        EXPECT_TRUE(f.RBArt[accounting::TFrmVAKO_BuchLi_Anf::Kontroll]->isChecked()) << "the control list is the preset";
        // Set up inside the request window's handler, because the preview opens from the
        // BtnAusgabe click below.
        wennModal<report::PreviewDialog>([&](report::PreviewDialog& p) {
            const QString pdf = ordner_.filePath("kontrolle.pdf");
            // Supplies the path the user would otherwise choose in a dialog. It is captured by
            // value, so the stored function does not depend on the local variable.
            p.setPdfPathChooser([pdf] { return pdf; });
            p.savePdf();   // its PDF button
            liste = testrech::pdfText(pdf);
            // Closes the preview, which lets the BtnAusgabe click return and the request window be
            // closed in turn.
            p.reject();
        });
        f.BtnAusgabe->click();
        f.BtnBeenden->click();
    });
    msgs_.clear();
    ASSERT_TRUE(menue("Buchungs-Kontroll-Listen"));
    EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
    // every posting of the invoice and of the payment, debits equal to credits
    const QString zeilen = liste.simplified();
    const QString j = QString::number(jahr);
    // Both totals come to 476,00: 200,00 and 38,00 from the invoice make 238,00, and 230,00, 6,72
    // and 1,28 from the payment make another 238,00.
    for (const QString& soll : {QString("BUCHUNGS-Kontroll-Liste"), "Rechnung " + j + ".1 238,00", "8400 1400 Rechnung " + j + ".1 200,00",
                                "1776 1400 Rechnung " + j + ".1 38,00", "1210 1400 Eingang auf Rechnung " + j + "1 230,00",
                                "8736 1400 Erlösmind.Re. " + j + "1 6,72", "1776 1400 USt-Korr.Re. " + j + "1 1,28",
                                QString("SOLL / HABEN: 476,00 476,00"), QString("Perioden-Saldo: 0,00")})
        EXPECT_TRUE(zeilen.contains(soll)) << soll.toStdString() << "\n" << liste.toStdString();
}
