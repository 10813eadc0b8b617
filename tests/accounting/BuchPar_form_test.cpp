/*
 * Drives the parameter window through its widgets and checks what is stored, which messages appear
 * and whether the fields stay in place. The usual path is to prepare stored values or a chart of
 * accounts, open the window, press BtnAendern to unlock the fields, type, press BtnSpeichern and
 * read the rows of VAKO057 back by group and name. msgs_ records the messages and gives the
 * scripted answers, so an answer has to be set before the action that raises the question. A
 * refused input leaves the table as it was and the fields open for correction.
 */
#include "accounting/BuchPar_form.h"
#include "Kontenplan.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

using accounting::TFrmBuchPar;
using platform::MsgAnswer;
using testsupport::bearbeite;
using testsupport::kind;

namespace {

// The tests count rows in VAKO057 and look through the recorded messages, so they rely on starting
// with no stored parameters. msgs_ is a member and thus exists before a window is opened, which
// matters because warnings already come up on opening.
class ParameterFenster : public testsupport::VakoDbTest {
protected:
    static void klick(const QWidget& f, const char* name) { kind<QPushButton>(f, name)->click(); }
    // Reads the stored text with plain SQL, past the window and BuchParameter, so an error in
    // their reading cannot hide one in their saving.
    QString wert(const char* gruppe, const char* name) {
        return conn().scalar("SELECT Einstellung FROM VAKO057 WHERE SA_1=? AND SA_2=?", {QString::fromLatin1(gruppe), QString::fromLatin1(name)}).toString();
    }
    platform::ScriptedMessages msgs_;
};

TEST_F(ParameterFenster, AnEmptyStoreWarnsAndTheInvoicePageIsSavedWhole) {
    TFrmBuchPar f(dm());
    f.show();
    EXPECT_TRUE(msgs_.contains("Parameter Rechnung:\r\n\r\nDie ERFORDERLICHEN Rechnungs-Parameter sind noch nicht erfaßt!"));
    auto* vorschau = kind<QLineEdit>(f, "ReVorschau");
    EXPECT_TRUE(vorschau->isReadOnly());
    // what the two answers do, readable beside the field and in its tooltip
    auto* hinweisLbl = f.findChild<QLabel*>("LblReVorschauHinweis");
    ASSERT_NE(hinweisLbl, nullptr);
    const QString hinweis = hinweisLbl->text();
    EXPECT_TRUE(hinweis.contains("\"ja\" = Vorschau vor dem Buchen") && hinweis.contains("\"nein\" = direkt drucken")) << hinweis.toStdString();
    EXPECT_TRUE(vorschau->toolTip().contains("\"nein\": die Rechnungen werden ohne Vorschau direkt gedruckt"));
    klick(f, "BtnAendern");
    ASSERT_FALSE(vorschau->isReadOnly());
    bearbeite(vorschau, "vielleicht");
    klick(f, "BtnSpeichern");
    EXPECT_TRUE(msgs_.contains("Eingabefehler:\r\nAls Angabe zur Rechnungsvorschau ist nur \"ja\" oder \"nein\" zugelassen!"));
    // The refusal covers the whole page: the fields that were in order are not written either.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO057").toInt(), 0);
    // The capital letter is accepted, but the value is stored in the form "ja", as checked below.
    bearbeite(vorschau, "Ja");
    kind<QPlainTextEdit>(f, "ReText1")->setPlainText("Wir berechnen:\nZeile 2");
    klick(f, "BtnSpeichern");
    // All 8 values of the page are written although only two were entered.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO057 WHERE SA_1='RePar'").toInt(), 8);
    EXPECT_EQ(wert("RePar", "ReVorschau"), "ja");
    EXPECT_EQ(wert("RePar", "ReText1"), "Wir berechnen:\nZeile 2");
    EXPECT_TRUE(vorschau->isReadOnly()) << "back to browsing";
}

TEST_F(ParameterFenster, TheChosenDunningLevelIsShownAndSaved) {
    // Level 1 gets a fee and level 3 nothing, so a value left over from the level shown before
    // would be visible in MaGebuehr.
    accounting::BuchParameter(dm()).speichern(accounting::par::mahnPar(1), {{"MaGebuehr", "5,00"}});
    TFrmBuchPar f(dm());
    f.show();
    auto* seiten = kind<QTabWidget>(f, "PageControl1");
    seiten->setCurrentIndex(TFrmBuchPar::Mahnung);
    EXPECT_EQ(kind<QLineEdit>(f, "MaGebuehr")->text(), "5,00");
    // Tab indexes count from 0 and the levels from 1: index 2 is level 3, stored under MahnPar3.
    kind<QTabBar>(f, "TabMahn")->setCurrentIndex(2);
    EXPECT_TRUE(msgs_.contains("Parameter Mahnstufe 3:\r\n\r\nFür diese Mahnstufe sind noch keine Parameter erfaßt!"));
    EXPECT_TRUE(kind<QLineEdit>(f, "MaGebuehr")->text().isEmpty()) << "no fee of level 1 carried over";
    // Going to another page and back has to keep level 3 selected; otherwise the values typed
    // below would end up under a different level.
    seiten->setCurrentIndex(TFrmBuchPar::Angebot);
    seiten->setCurrentIndex(TFrmBuchPar::Mahnung);
    klick(f, "BtnAendern");
    // "1x" begins with a digit, which shows that the whole text has to be a number. The interest
    // typed along with it survives the refusal and is stored by the second attempt.
    bearbeite(kind<QLineEdit>(f, "MaAbst"), "1x");
    bearbeite(kind<QLineEdit>(f, "MaZins"), "8,5");
    klick(f, "BtnSpeichern");
    EXPECT_TRUE(msgs_.contains("Eingabefehler:\r\nDie Angabe der Zahlungsfrist muß ganzzahlig nummerisch sein!"));
    bearbeite(kind<QLineEdit>(f, "MaAbst"), "10");
    klick(f, "BtnSpeichern");
    EXPECT_EQ(wert("MahnPar3", "MaZins"), "8,5");
    EXPECT_EQ(wert("MahnPar3", "MaAbst"), "10");
    // Nothing was typed into this field: the window itself supplies the closing text for a level
    // without parameters.
    EXPECT_TRUE(wert("MahnPar3", "MaFuss").startsWith("Bitte überweisen Sie"));
}

TEST_F(ParameterFenster, AccountsShowTheirKindAndTheRequiredOnesAreChecked) {
    testkonten::legeAn(dm());
    TFrmBuchPar f(dm());
    f.show();
    kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(TFrmBuchPar::Konten);
    EXPECT_TRUE(msgs_.contains("Parameter Buchungs-Konten:\r\n\r\nDie ERFORDERLICHEN Konten sind noch nicht definiert!"));
    klick(f, "BtnAendern");
    testsupport::tippe(kind<QLineEdit>(f, "KontoFord"), "140");
    EXPECT_TRUE(kind<QLabel>(f, "LblKontoFord")->text().isEmpty()) << "three characters look nothing up";
    // tippe adds to what already stands in the field, so 140 and 0 make 1400, and the fourth
    // character sets off the lookup.
    testsupport::tippe(kind<QLineEdit>(f, "KontoFord"), "0");
    EXPECT_EQ(kind<QLabel>(f, "LblKontoFord")->text(), "(1 BA) Forderungen");
    // Only KontoFord is filled. The missing revenue account stops the save, and the valid 1400 is
    // not stored on its own.
    klick(f, "BtnSpeichern");
    EXPECT_TRUE(msgs_.contains("Eingabefehler:\r\nDas Erlöskonto ist anzugeben!"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO057").toInt(), 0);
}

// A new user fills the accounts page once: what is missing or does not fit the chart comes in one message,
// and nothing is stored until all is right.
TEST_F(ParameterFenster, TheAccountsPageNamesEveryGapAndFaultAtOnce) {
    testkonten::legeAn(dm());
    TFrmBuchPar f(dm());
    f.show();
    kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(TFrmBuchPar::Konten);
    klick(f, "BtnAendern");
    auto feld = [&](const QString& n) { return kind<QLineEdit>(f, n.toLatin1().constData()); };
    // Starts from a complete, valid set and then spoils five fields, so each line of the message
    // belongs to exactly one of them.
    for (const auto& [n, v] : testkonten::kontoParameter()) bearbeite(feld(n), v);
    bearbeite(feld("KontoVorg7"), "");
    bearbeite(feld("KontoUSt7"), "");
    // Two letters O in place of the zeros: right in length, but not made of digits.
    bearbeite(feld("KontoVerb"), "16OO");
    bearbeite(feld("KontoUSt19"), "8400");
    // Digits only and four of them, but the chart has no such account, which is a different fault
    // from the two above.
    bearbeite(feld("KontoVSt19"), "1577");
    // Drops the warning shown on opening, so the size check counts the message of the save alone.
    msgs_.clear();
    klick(f, "BtnSpeichern");
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_EQ(msgs_.texts().value(0),
              QString::fromUtf8("Eingabefehler:\r\n"
                                "Das Vorgangskonto 7% MWSt ist anzugeben! (Feld \"Erlöse 7% MWSt\")\r\n"
                                "Das Umsatzsteuerkonto 7% USt ist anzugeben! (Feld \"Umsatzsteuer 7% MWSt\")\r\n"
                                "Feld \"Verbindlichkeiten\": \"16OO\" ist keine Kontonummer, zugelassen sind nur Ziffern.\r\n"
                                "Feld \"Umsatzsteuer 19% MWSt\": das Konto 8400 ist ein Ertrags-Konto, erwartet wird ein Passiv-Konto.\r\n"
                                "Feld \"Vorsteuer 19% MWSt\": das Konto 1577 ist im Kontenrahmen nicht angelegt."));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO057").toInt(), 0);
    EXPECT_FALSE(feld("KontoUSt19")->isReadOnly()) << "the input stays for correcting";

    // Refilled in the same window without pressing BtnAendern again, which works only because the
    // refusal left the fields editable.
    for (const auto& [n, v] : testkonten::kontoParameter()) bearbeite(feld(n), v);
    msgs_.clear();
    klick(f, "BtnSpeichern");
    EXPECT_TRUE(msgs_.shown().empty()) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO057 WHERE SA_1='KtoPar'").toInt(), 28);
    EXPECT_EQ(wert("KtoPar", "KontoUSt19"), "1776");
}

// Parameters saved before the check, or an account changed in the chart since: shown as stored and reported.
TEST_F(ParameterFenster, AStoredAccountThatDoesNotFitIsShownAndReportedUnchanged) {
    testkonten::legeAn(dm());
    auto werte = testkonten::kontoParameter();
    // Changes the local copy. BuchParameter stores it without the check the window makes on
    // saving, and so the income account gets in as a VAT account.
    for (auto& [n, v] : werte)
        if (n == "KontoUSt19") v = "8400";
    accounting::BuchParameter(dm()).speichern(accounting::par::KtoPar, werte);
    TFrmBuchPar f(dm());
    f.show();
    kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(TFrmBuchPar::Konten);
    EXPECT_TRUE(msgs_.contains("Parameter Buchungs-Konten:\r\n\r\nDiese gespeicherten Konten passen nicht zum Kontenrahmen:\r\n"
                               "Feld \"Umsatzsteuer 19% MWSt\": das Konto 8400 ist ein Ertrags-Konto, erwartet wird ein Passiv-Konto."));
    EXPECT_EQ(kind<QLineEdit>(f, "KontoUSt19")->text(), "8400");
    EXPECT_EQ(kind<QLabel>(f, "LblKontoUSt19")->text(), "(4 EE) Erlöse 19");
    // Showing and reporting must not write: the stored value is still the unsuitable one, left for
    // the user to correct.
    EXPECT_EQ(wert("KtoPar", "KontoUSt19"), "8400");
}

TEST_F(ParameterFenster, PrintersAreSetForThisWorkstationOnly) {
    ASSERT_TRUE(core::Schreib_Druckerzuordnung(dm(), "4", "DruReOrg", {"Lager", 1, "Oben ", 1, 1}));
    // Set before the window is built, because its title and the printers it shows depend on the
    // workstation number.
    dm().GlWSNr = "3";
    TFrmBuchPar f(dm());
    f.show();
    kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(TFrmBuchPar::Drucker);
    EXPECT_EQ(kind<QLabel>(f, "LblDruckerTitel")->text(), " zugeordnete Drucker für aktuellen Arbeitsplatz Nr. 3");
    EXPECT_TRUE(kind<QLineEdit>(f, "DruReOrg_Name")->text().isEmpty()) << "workstation 4's printer is not ours";
    auto* setzen = kind<QPushButton>(f, "BtnEinstellungen");
    // The button is enabled only while there is a change to set: off at first, on after the input
    // below, off again once clicked.
    EXPECT_FALSE(setzen->isEnabled());
    // Row 0 is DruReOrg, as the values read back below show; the other rows are left untouched on
    // purpose of the last check.
    f.druckerGewaehlt(0, "Büro Laser", 2, "Unterer Schacht ", 2);
    bearbeite(kind<QLineEdit>(f, "DruReOrg_Orientation"), "2");
    ASSERT_TRUE(setzen->isEnabled());
    setzen->click();
    EXPECT_FALSE(setzen->isEnabled());
    const core::Druckerzuordnung hier = core::Lies_Druckerzuordnung(dm(), "3", "DruReOrg");
    EXPECT_EQ(hier.DruckerName, "Büro Laser");
    EXPECT_EQ(hier.Einzug, 2);
    EXPECT_EQ(hier.Orientation, 2);
    EXPECT_EQ(core::Lies_Druckerzuordnung(dm(), "4", "DruReOrg").DruckerName, "Lager");
    EXPECT_EQ(core::Lies_Druckerzuordnung(dm(), "3", "DruReKop").DruckerName, "") << "an unchanged row is not written";
}

TEST_F(ParameterFenster, LeavingWithUnsavedInputAsksAndEnterStays) {
    // Closing hides the window without deleting it, which the isVisible() call after the close
    // relies on. The test owns the window and deletes it at the end.
    auto* f = new TFrmBuchPar(dm());
    f->show();
    klick(*f, "BtnAendern");
    bearbeite(kind<QLineEdit>(*f, "ReAnzKop"), "2");
    // Enter takes the default answer, and that has to be the one that keeps the window open with
    // its input; leaving takes an explicit yes.
    msgs_.pressEnterNext();
    klick(*f, "BtnEnde");
    EXPECT_TRUE(msgs_.contains("Wollen Sie trotzdem OHNE SPEICHERN Beenden?"));
    EXPECT_TRUE(f->isVisible());
    msgs_.answerNext(MsgAnswer::Yes);
    testsupport::taste(f, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO057").toInt(), 0);
    delete f;
}

TEST_F(ParameterFenster, SwitchingPageOrDunningLevelAsksBeforeTypedInputIsDropped) {
    accounting::BuchParameter p(dm());
    p.speichern(accounting::par::RePar, {{"ReAnzKop", "1"}, {"ReVorschau", "ja"}});
    p.speichern(accounting::par::AngPar, {{"AngText1", "Wir bieten an:"}});
    // 10 for level 1 and 20 for level 2, so the text in MaAbst tells which level is shown.
    for (int stufe = 1; stufe <= 2; ++stufe) p.speichern(accounting::par::mahnPar(stufe), {{"MaAbst", QString::number(stufe * 10)}});
    // Each answer goes through both switches, page and level, in a window of its own. Only a yes
    // drops the input; otherwise page, level and typed text have to stay as they were.
    for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(antwort.name);
        TFrmBuchPar f(dm());
        f.show();
        auto* seiten = kind<QTabWidget>(f, "PageControl1");
        klick(f, "BtnAendern");
        bearbeite(kind<QLineEdit>(f, "ReAnzKop"), "2");
        antwort.naechste(msgs_);
        seiten->setCurrentIndex(TFrmBuchPar::Angebot);
        EXPECT_TRUE(msgs_.contains("Sollen die Eingabe/n zu den Rechnugns-parametern verworfen werden?"));
        if (antwort.ja()) {
            EXPECT_EQ(seiten->currentIndex(), TFrmBuchPar::Angebot);
            EXPECT_EQ(kind<QPlainTextEdit>(f, "AngText1")->toPlainText(), "Wir bieten an:");
            // Coming back shows the stored 1, so the typed 2 was really dropped and not just out
            // of sight.
            seiten->setCurrentIndex(TFrmBuchPar::Rechnung);
            EXPECT_EQ(kind<QLineEdit>(f, "ReAnzKop")->text(), "1");
        } else {
            EXPECT_EQ(seiten->currentIndex(), TFrmBuchPar::Rechnung);
            EXPECT_EQ(kind<QLineEdit>(f, "ReAnzKop")->text(), "2");
            klick(f, "BtnSpeichern");
            EXPECT_EQ(wert("RePar", "ReAnzKop"), "2");
            // Puts the stored value back to 1, so the next round starts from the same state
            // whatever the order of the answers.
            p.speichern(accounting::par::RePar, {{"ReAnzKop", "1"}, {"ReVorschau", "ja"}});
        }

        seiten->setCurrentIndex(TFrmBuchPar::Mahnung);
        auto* stufen = kind<QTabBar>(f, "TabMahn");
        stufen->setCurrentIndex(0);
        klick(f, "BtnAendern");
        bearbeite(kind<QLineEdit>(f, "MaAbst"), "14");
        antwort.naechste(msgs_);
        stufen->setCurrentIndex(1);
        EXPECT_TRUE(msgs_.contains("Sollen die Eingabe zur Mahnstufe <1> verworfen werden?"));
        // The tab has already been asked to change when the question comes up, so without a yes it
        // has to stand on level 1 again afterwards.
        EXPECT_EQ(stufen->currentIndex(), antwort.ja() ? 1 : 0);
        EXPECT_EQ(kind<QLineEdit>(f, "MaAbst")->text(), antwort.ja() ? "20" : "14");
        if (!antwort.ja()) {
            klick(f, "BtnSpeichern");
            EXPECT_EQ(wert("MahnPar1", "MaAbst"), "14");
            p.speichern(accounting::par::mahnPar(1), {{"MaAbst", "10"}});
        }
        // contains() searches what was recorded so far; without clearing, a question from this
        // round would satisfy the check of the next one.
        msgs_.clear();
    }
}

// An account typed shows its name beside the field; a long name moves no other field of the page, so what
// is typed next lands in the field the user looks at.
TEST_F(ParameterFenster, ALongAccountNameMovesNoField) {
    testkonten::legeAn(dm());
    conn().execute("UPDATE VAKO022 SET KontoBez=? WHERE Konto=?",{QString::fromUtf8("Forderungen aus Lieferungen und Leistungen gegen Kunden im In- und Ausland"), QStringLiteral("1400")});
    TFrmBuchPar f(dm());
    f.show();
    kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(TFrmBuchPar::Konten);
    klick(f, "BtnAendern");
    QList<QWidget*> felder;
    for (const QString& n : accounting::par::kontoNamen()) felder << kind<QLineEdit>(f, n.toLatin1().constData());
    auto orte = [&] { return testsupport::orte(f, felder); };
    // Taken after BtnAendern, so the comparison covers only what the new label text does to the
    // page.
    const QList<QRect> vorher = orte();
    testsupport::tippe(kind<QLineEdit>(f, "KontoFord"), "1400");
    ASSERT_TRUE(kind<QLabel>(f, "LblKontoFord")->text().contains("Forderungen aus"));
    EXPECT_EQ(orte(), vorher);
}

// "Ändern" and typing keep every field of every parameter page where it is, so input lands where the user looks.
TEST_F(ParameterFenster, NoFieldMovesWhenEditingStartsOrWhileTyping) {
    testkonten::legeAn(dm());
    TFrmBuchPar f(dm());
    f.show();
    auto* seiten = kind<QTabWidget>(f, "PageControl1");
    for (int seite : {TFrmBuchPar::Rechnung, TFrmBuchPar::Mahnung, TFrmBuchPar::Angebot, TFrmBuchPar::Konten}) {
        SCOPED_TRACE(seite);
        seiten->setCurrentIndex(seite);
        QList<QWidget*> felder;
        // Read-only fields are collected too, since their places must hold as well; only the
        // writable line edits are typed into below.
        for (QWidget* w : seiten->widget(seite)->findChildren<QWidget*>())
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) felder << w;
        ASSERT_FALSE(felder.isEmpty());
        auto orte = [&] { return testsupport::orte(f, felder); };
        const QList<QRect> vorher = orte();
        klick(f, "BtnAendern");
        EXPECT_EQ(orte(), vorher) << "Ändern";
        for (QWidget* w : felder)
            if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->isReadOnly()) testsupport::tippe(e, "1400");
        EXPECT_EQ(orte(), vorher) << "typing";
        // Edit mode has to end before the next page is chosen, otherwise the switch itself would
        // ask about the unsaved input.
        klick(f, "BtnAbbruch");   // the unscripted question is answered "Ja": the input goes
    }
}

TEST_F(ParameterFenster, AnAccountLabelNamesOnlyTheAccountTyped) {
    testkonten::legeAn(dm());
    TFrmBuchPar f(dm());
    f.show();
    kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(TFrmBuchPar::Konten);
    klick(f, "BtnAendern");
    auto* ford = kind<QLineEdit>(f, "KontoFord");
    testsupport::tippe(ford, "1400");
    ASSERT_EQ(kind<QLabel>(f, "LblKontoFord")->text(), "(1 BA) Forderungen");
    testsupport::taste(ford, Qt::Key_Backspace);
    EXPECT_TRUE(kind<QLabel>(f, "LblKontoFord")->text().isEmpty());
    // Backspace left 140, so this makes 1401: four characters again and a lookup without a result.
    // The name of 1400 must not come back.
    testsupport::tippe(ford, "1");   // 1401 is no account
    EXPECT_TRUE(kind<QLabel>(f, "LblKontoFord")->text().isEmpty());
}

} // namespace

namespace {

// The preview switch is saved in its one form for what the user typed, and stays exactly as stored while
// the user leaves it and changes another parameter of the page.
TEST_F(ParameterFenster, ASwitchLeftAloneStaysAsStoredAndATypedOneTakesItsForm) {
    // Both cases start from a stored "Ja", a form the window would itself write as "ja", so a
    // needless rewrite of an untouched switch shows up.
    const struct {
        const char* name;
        const char* gespeichert;
        const char* getippt;   // typed into the switch, when not null
        const char* danach;
    } faelle[]{{"left alone while a text changes", "Ja", nullptr, "Ja"}, {"typed with blanks", "Ja", " NEIN ", "nein"}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        accounting::BuchParameter(dm()).speichern(accounting::par::RePar, {{"ReVorschau", fall.gespeichert}, {"ReText1", "alt"}});
        msgs_.clear();
        TFrmBuchPar f(dm());
        f.show();
        klick(f, "BtnAendern");
        // Entered in both cases, so there is a change to save even when the switch is left alone.
        // The leading blank and the apostrophe have to come back exactly, neither trimmed nor
        // altered on the way through the database.
        kind<QPlainTextEdit>(f, "ReText1")->setPlainText(" Kinder's Text");
        if (fall.getippt) bearbeite(kind<QLineEdit>(f, "ReVorschau"), fall.getippt);
        klick(f, "BtnSpeichern");
        EXPECT_EQ(wert("RePar", "ReVorschau").toStdString(), std::string(fall.danach)) << msgs_.texts().join("|").toStdString();
        EXPECT_EQ(wert("RePar", "ReText1").toStdString(), " Kinder's Text");
    }
}

} // namespace
