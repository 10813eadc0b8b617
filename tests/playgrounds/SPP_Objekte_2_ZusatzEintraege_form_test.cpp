/*
 * Operates the page ZusatzEintraegeSeite, which lists, adds, changes and deletes extra entries of
 * one object, on a test database. Two partners of the page are replaced: msgs_ records its
 * messages and supplies the answers, and a recorder in the WindowRegistry answers the contact
 * search. The tests click as a user would and then compare status text, enabled buttons and list
 * with the rows of VAKO009. What the search returns depends on waehlt at the moment of the call,
 * so a test can change it midway.
 */
#include "playgrounds/SPP_Objekte_2_ZusatzEintraege_form.h"

#include "core/DataModule.h"
#include "core/KundIdentErg.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "playgrounds/SPP_Objekte_2_Zusatz_form.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using playgrounds::ZusatzEintraegeSeite;
using testsupport::bearbeite;
using testsupport::kind;

namespace {

class ZusatzEintraegeFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // The base reports a fatal failure by returning early, so the inserts must not go on
        // without its setup.
        if (HasFatalFailure()) return;
        testsupport::kundeWaehlen(dm(), 5);
        // Contact 8 is not the active customer 5, so an entry that stored the wrong one of the two
        // would show.
        testsupport::mitGenannten(conn(), "VAKO001", core::Record{{"LfdNr", 8}, {"SuchName", "HOLZBAU"}, {"Name4", "Zimmerei"}});
        schaukel.lfdNr = 2;
        schaukel.platz = 1;
        schaukel.objektArt = 2;
        // the swing the entries belong to, on its playground
        testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO001", 5}, {"ObjektArt", 1}, {"Gruppe", 1}});
        testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO001", 5}, {"ObjektArt", 2}, {"Gruppe", 1}});
        // the contact search picks contact 8
        core::WindowRegistry::add(core::kKundIdentWindow, [](QWidget*, core::TDataModule01&, const QVariantList&) {
            return core::WindowResult{};
        });
        // The lambda holds a pointer to this fixture, notes the arguments of each call and reads
        // waehlt anew each time.
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            suchen << c.args;
            core::KundIdentErg k;
            // The result is Accepted and carries the name HOLZBAU in either case, so a number of 0
            // is the only sign that no contact was picked.
            k.Erg_LfdNr = waehlt ? 8 : 0;
            k.Erg_SName = "HOLZBAU";
            return core::WindowResult{core::WindowResult::Accepted, core::kundIdentFields(k)};
        });
    }
    void TearDown() override {
        // The registry is reached through static calls and outlives the fixture. If the recorder
        // stayed, a later search would use the pointer to a destroyed object.
        core::WindowRegistry::setRecorder({});
        core::WindowRegistry::remove(core::kKundIdentWindow);
        VakoDbTest::TearDown();
    }
    static void klick(ZusatzEintraegeSeite& s, const char* knopf) { kind<QPushButton>(s, knopf)->click(); }
    static bool an(ZusatzEintraegeSeite& s, const char* knopf) { return kind<QPushButton>(s, knopf)->isEnabled(); }
    static QString status(ZusatzEintraegeSeite& s) { return kind<QLabel>(s, "PStatusVAKO009")->text(); }
    static int zeilen(ZusatzEintraegeSeite& s) { return kind<QTableView>(s, "wwDBG009")->model()->rowCount(); }
    // Sends a press without a release straight to the widget. sendEvent returns after the event is
    // handled, so the result can be checked on the next line.
    static void mausDruck(QWidget* w) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // Finds deleted entries too, which the delete checks rely on. The result is dereferenced
    // unchecked, so the row has to exist.
    db::Row eintrag(int lfdNr) { return *conn().first("SELECT * FROM VAKO009 WHERE LfdNr=?", {lfdNr}); }

    playgrounds::ObjektBezug schaukel;
    platform::ScriptedMessages msgs_;
    // Holds one element per contact search, namely the arguments the page passed.
    QList<QVariantList> suchen;
    bool waehlt = true;
};

// Follows a single entry from the refused empty form through saving and changing to deletion. The
// steps build on each other, and the entry keeps number 1 throughout.
TEST_F(ZusatzEintraegeFenster, AddAnEntryWithItsAddressChangeItAndDeleteIt) {
    ZusatzEintraegeSeite s(dm(), core::Bearbeitungsrechte::alle());
    s.zeige(schaukel);
    EXPECT_EQ(zeilen(s), 0);
    EXPECT_EQ(status(s), "INFO");
    EXPECT_FALSE(an(s, "Nav009_Aend")) << "nothing to change";

    klick(s, "Nav009_Neu");
    EXPECT_EQ(status(s), "NEUER Eintrag");
    auto* datum = kind<core::DatumFeld>(s, "AdvEdVAKO009Datum");
    EXPECT_TRUE(datum->leer());
    klick(s, "Nav009_Post");   // neither name nor role: the message names the role only
    EXPECT_EQ(msgs_.texts(), QStringList{"Unvollständige Eingabe:\r\n\r\nEs fehlt die Angabe der Adressart\r\n\r\n"
                                         "Bitte vervollständigen Sie Ihre Eingabe."});
    EXPECT_EQ(s.modusBuchstabe(), 'I');

    klick(s, "BtnHersteller");
    ASSERT_EQ(suchen.size(), 1);
    EXPECT_EQ(suchen.at(0), (QVariantList{" ", "U", false, ""}));
    EXPECT_EQ(kind<QLineEdit>(s, "EdVAKO009TreeTitle")->text(), "HOLZBAU");
    EXPECT_EQ(kind<QLineEdit>(s, "EdVAKO009LfdNr001")->text(), "8");
    kind<QComboBox>(s, "CBVAKO009SA")->setCurrentIndex(1);   // "Hersteller"
    // A save needs a date and the field is still blank, so this press also makes the entry
    // complete.
    mausDruck(datum);
    EXPECT_EQ(datum->datum(), QDate::currentDate()) << "a click in the blank picker takes today";
    EXPECT_TRUE(s.geaendert());
    klick(s, "Nav009_Post");
    // eintrag(1) below needs its row, so the test stops here if nothing was saved and prints the
    // messages, which tell why.
    ASSERT_EQ(zeilen(s), 1) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(status(s), "INFO");
    EXPECT_EQ(eintrag(1).toInt("LfdNr_VAKO001"), 8) << "the picked address";
    EXPECT_EQ(eintrag(1).toInt("KdNr"), 5);
    // The list takes this column from contact 8, whose Name4 is Zimmerei; the form was never given
    // that text.
    EXPECT_EQ(kind<QTableView>(s, "wwDBG009")->model()->index(0, 3).data().toString(), "Zimmerei");

    klick(s, "Nav009_Aend");
    EXPECT_EQ(status(s), "ÄNDERN Eintrag");
    EXPECT_EQ(kind<QComboBox>(s, "CBVAKO009SA")->currentText(), "Hersteller");
    bearbeite(kind<QLineEdit>(s, "EdVAKO009Bemerkung"), "Erstaufbau");
    klick(s, "Nav009_Post");
    EXPECT_EQ(eintrag(1).str("Bemerkung"), "Erstaufbau");

    klick(s, "Nav009_Aend");
    bearbeite(kind<QLineEdit>(s, "EdVAKO009LfdNr001"), "");   // an entry without address is deleted all the same
    msgs_.clear();
    msgs_.answerNext(platform::MsgAnswer::No);
    klick(s, "Nav009_Del");
    EXPECT_TRUE(eintrag(1).isNull("LoeDat"));
    EXPECT_EQ(status(s), "INFO");
    // After the No the page is back in INFO and no longer in edit mode, so the second attempt has
    // to open the entry again.
    klick(s, "Nav009_Aend");
    klick(s, "Nav009_Del");   // answered yes
    // One question from the No and one from the Yes, as the messages were not cleared in between.
    ASSERT_EQ(msgs_.texts().size(), 2);
    EXPECT_EQ(msgs_.texts().at(1), playgrounds::zusatzLoeschFrage("Hersteller", "HOLZBAU"));
    EXPECT_FALSE(eintrag(1).isNull("LoeDat"));
    EXPECT_EQ(zeilen(s), 0);
}

// A press in the list while input is unsaved leads to a question. No keeps mode and text, Yes
// drops both and returns the page to INFO.
TEST_F(ZusatzEintraegeFenster, AClickInTheListAsksBeforeTypedInputIsThrownAway) {
    testsupport::mitGenannten(conn(), "VAKO009", core::Record{{"Mandant", 1}, {"LfdNr_VAKO010", 2}, {"SA", "Planung"},
                                                       {"TreeTitle", "Büro Nord"}, {"Datum", QDate(2020, 1, 1)}});
    ZusatzEintraegeSeite s(dm(), core::Bearbeitungsrechte::alle());
    s.zeige(schaukel);
    ASSERT_EQ(zeilen(s), 1);
    klick(s, "Nav009_Aend");
    bearbeite(kind<QLineEdit>(s, "EdVAKO009Bemerkung"), "neu");
    // A QTableView receives mouse events through its viewport, so the press has to be sent there
    // to count as a click in the list.
    auto* liste = kind<QTableView>(s, "wwDBG009")->viewport();
    msgs_.answerNext(platform::MsgAnswer::No);
    mausDruck(liste);
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kZusatzVerwerfenFrage});
    EXPECT_EQ(status(s), "ÄNDERN Eintrag");
    EXPECT_EQ(kind<QLineEdit>(s, "EdVAKO009Bemerkung")->text(), "neu");
    mausDruck(liste);   // yes
    EXPECT_EQ(status(s), "INFO");
    EXPECT_FALSE(s.geaendert());

    // From here the search reports number 0, and the page has to answer with its notice instead of
    // taking over the name.
    waehlt = false;
    klick(s, "Nav009_Neu");
    msgs_.clear();
    klick(s, "BtnHersteller");
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kKeineAdresseGewaehlt});
}

TEST_F(ZusatzEintraegeFenster, WithoutFullAccessNoDeletingAndTheCustomersOwnDatabaseOnlyShows) {
    testsupport::mitGenannten(conn(), "VAKO009", core::Record{{"Mandant", 1}, {"LfdNr_VAKO010", 2}, {"SA", "Planung"},
                                                       {"TreeTitle", "Büro Nord"}, {"Datum", QDate(2020, 1, 1)}});
    // Two rights are granted and the others keep their defaults.
    core::Bearbeitungsrechte rechte;
    rechte.aendern = rechte.anlegen = true;
    ZusatzEintraegeSeite s(dm(), rechte);
    s.zeige(schaukel);
    ASSERT_TRUE(an(s, "Nav009_Aend"));
    klick(s, "Nav009_Aend");
    // Post is enabled in this mode, and the first test deletes from the same mode with full
    // rights. Del is therefore closed for lack of the right and not because of the mode.
    EXPECT_TRUE(an(s, "Nav009_Post"));
    EXPECT_FALSE(an(s, "Nav009_Del"));
    EXPECT_FALSE(an(s, "Nav009_Drucken"));

    // The trailing underscore is needed because extern is a keyword.
    playgrounds::ObjektBezug extern_ = schaukel;
    extern_.externeDb = true;
    // This page has full rights, so its disabled buttons are due to externeDb alone; the entry is
    // still listed.
    ZusatzEintraegeSeite voll(dm(), core::Bearbeitungsrechte::alle());
    voll.zeige(extern_);
    EXPECT_EQ(zeilen(voll), 1);
    EXPECT_FALSE(an(voll, "Nav009_Neu"));
    EXPECT_FALSE(an(voll, "Nav009_Aend"));
}

} // namespace
