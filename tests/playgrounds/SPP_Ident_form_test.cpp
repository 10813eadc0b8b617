/*
 * Operates the object search dialog through its widgets: typing, level buttons, OK, New and
 * Cancel. Typed text starts a search after a pause, while OK runs a waiting search at once, and
 * the tests use both paths. Results are read from the Erg_ members when the dialog is built
 * directly, or by field name when it is opened through the registry.
 */
#include "playgrounds/SPP_Ident_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using playgrounds::TFrm_SPPIdent;
using testsupport::bearbeite;
using testsupport::kind;

namespace {

// Playground 1 holds objects 10 and 11, with 11 locked; playground 2 holds object 20, which
// finding 13 belongs to.
class IdentFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        zeile(1, 1, 1, "Spielplatz Mühlenweg");
        zeile(2, 1, 2, "Spielplatz Nord");
        zeile(10, 2, 1, "Schaukel");
        zeile(11, 2, 1, "Max' Rutsche", QDate(2024, 3, 1));
        zeile(20, 2, 2, "Kletterturm");
        core::insertRecord(conn(), "VAKO020", core::Record{{"Mandant", 1}, {"LfdNr", 13}, {"LfdNr_VAKO010", 20}, {"ObjektArt", 2}});
    }
    void zeile(int lfdNr, int art, int gruppe, const QString& name, const QDate& sperre = {}) {
        core::Record r{{"Mandant", 1}, {"LfdNr", lfdNr}, {"ObjektArt", art}, {"Gruppe", gruppe}, {"OLfdNr", lfdNr},
                       {"ObjektBezeichnung", name}};
        if (sperre.isValid()) r.set("SperrDatum", sperre);
        core::insertRecord(conn(), "VAKO010", r);
    }
    static QTableView& grid(const QWidget& f) { return *kind<QTableView>(f, "wwDBGrid1"); }
    // Reads the running number from column 0 of the view's model, so it sees what the dialog has
    // loaded, in the order shown.
    static QList<int> nummern(const QWidget& f) {
        QList<int> n;
        const QAbstractItemModel& m = *grid(f).model();
        for (int r = 0; r < m.rowCount(); ++r) n << m.index(r, 0).data().toInt();
        return n;
    }
    // args must follow the order of the eight names; the constructor calls in the other tests pass
    // their values in the same order.
    core::WindowResult oeffne(const QVariantList& args) {
        return core::WindowRegistry::open(nullptr, dm(),
                                          {playgrounds::kSPPIdentWindow, {}, {"u_entf", "u_neu", "u_alle", "u_ebene", "u_LfdNr001", "u_spp", "u_onr", "u_objart"}, args});
    }
    platform::ScriptedMessages msgs_;
};

TEST_F(IdentFenster, TypingSearchesAfterAPauseAndALockedRowIsTakenWithAWarning) {
    TFrm_SPPIdent f(dm(), false, true, false, false, 0, 0, 0, "");
    f.show();
    EXPECT_EQ(f.windowTitle(), "Objekt-Identifikation/-Suche");
    EXPECT_EQ(nummern(f).size(), 5) << "the list is filled when the dialog opens";
    // isVisibleTo asks whether the button is hidden within the dialog, independent of whether the
    // window is really on screen.
    EXPECT_TRUE(kind<QPushButton>(f, "BtnNeu")->isVisibleTo(&f));

    testsupport::tippe(kind<QLineEdit>(f, "s_bezeichnung"), "max'");
    EXPECT_EQ(nummern(f).size(), 5) << "no statement per keystroke";
    EXPECT_EQ(kind<QLineEdit>(f, "s_bezeichnung")->text(), "max'") << "the quote stays in the field";
    // The list keeps its 5 rows until the delayed search runs, so the test waits for the new count
    // rather than for a fixed time.
    testsupport::warteBis([&] { return nummern(f).size() == 1; });
    ASSERT_EQ(nummern(f), QList<int>{11});

    // The lock brings a message but no refusal: object 11 is handed over and the dialog is
    // accepted.
    kind<QPushButton>(f, "BtnOk")->click();
    EXPECT_EQ(msgs_.texts(), QStringList{"ACHTUNG:\r\n\r\nDas angewählte Objekt\r\n>>  Max' Rutsche\r\nist GESPERRT!"});
    EXPECT_EQ(f.Erg_LfdNr, 11);
    EXPECT_EQ(f.Erg_Gruppe, 1);
    EXPECT_EQ(f.Erg_Bez, "Max' Rutsche");
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(IdentFenster, RegisteredWindowHandsBackItsResultsByName) {
    TFrm_SPPIdent::registerWindow();
    // Installed before oeffne, since that call blocks until the dialog closes; a new handler is
    // set for each of the three openings.
    testsupport::wennModal("TFrm_SPPIdent", [](QWidget& w) {
        bearbeite(kind<QLineEdit>(w, "EdBefundNr"), "13");
        kind<QPushButton>(w, "BtnOk")->click();   // at once: the pending search runs first
    });
    const core::WindowResult r = oeffne({false, true, false, false, 0, 0, 0, ""});
    EXPECT_TRUE(r.accepted());
    EXPECT_EQ(r.field("Erg_LfdNr").toInt(), 20) << "finding 13's object";
    EXPECT_EQ(r.field("Erg_Gruppe").toInt(), 2);
    EXPECT_EQ(r.field("Erg_Bez").toString(), "Kletterturm");
    EXPECT_FALSE(r.field("erg_neu").toBool());

    // New and Cancel both leave Erg_LfdNr at 0, so a caller has to look at erg_neu to tell them
    // apart.
    testsupport::wennModal("TFrm_SPPIdent", [](QWidget& w) { kind<QPushButton>(w, "BtnNeu")->click(); });
    const core::WindowResult neu = oeffne({false, true, false, false, 0, 0, 0, ""});
    EXPECT_TRUE(neu.field("erg_neu").toBool());
    EXPECT_EQ(neu.field("Erg_LfdNr").toInt(), 0);

    testsupport::wennModal("TFrm_SPPIdent", [](QWidget& w) { kind<QPushButton>(w, "BtnAbbruch")->click(); });
    const core::WindowResult abbruch = oeffne({false, true, false, false, 0, 0, 0, ""});
    EXPECT_FALSE(abbruch.accepted());
    EXPECT_EQ(abbruch.field("Erg_LfdNr").toInt(), 0);
    EXPECT_FALSE(abbruch.field("erg_neu").toBool());
    // Undoes registerWindow, so that later tests don't find the window registered.
    core::WindowRegistry::remove(playgrounds::kSPPIdentWindow);
}

TEST_F(IdentFenster, LevelButtonsWorkInsideTheClickedPlayground) {
    TFrm_SPPIdent f(dm(), false, true, true, true, 0, 0, 0, "");
    f.show();
    EXPECT_EQ(nummern(f), (QList<int>{1, 2})) << "playground level";
    EXPECT_FALSE(kind<QPushButton>(f, "BtnNeu")->isVisibleTo(&f)) << "the level buttons take its place";
    EXPECT_TRUE(kind<QPushButton>(f, "BtnEbeneRunter")->isVisibleTo(&f));
    EXPECT_FALSE(kind<QPushButton>(f, "BtnEbeneHoch")->isVisibleTo(&f));

    QTableView& g = grid(f);
    // Sends the signal of a mouse press on the second row, playground 2. The button then goes down
    // into that playground, which holds object 20 alone.
    emit g.pressed(g.model()->index(1, 0));
    kind<QPushButton>(f, "BtnEbeneRunter")->click();
    EXPECT_EQ(nummern(f), QList<int>{20});
    EXPECT_TRUE(kind<QPushButton>(f, "BtnEbeneHoch")->isVisibleTo(&f));

    emit g.pressed(g.model()->index(0, 0));   // an object: its playground stays the one searched in
    bearbeite(kind<QLineEdit>(f, "s_bezeichnung"), "turm");
    kind<QPushButton>(f, "BtnOk")->click();   // runs the pending search first
    EXPECT_EQ(f.Erg_LfdNr, 20);
}

TEST_F(IdentFenster, InsideAPlaygroundTheAddressFieldsAreOffAndTheObjectIsSelected) {
    // Playground 1 and object 11 are passed in, together with the object kind ">1". The button for
    // a new object stays hidden although the second flag, u_neu, is true.
    TFrm_SPPIdent f(dm(), false, true, false, false, 0, 1, 11, ">1");
    f.show();
    EXPECT_FALSE(kind<QLineEdit>(f, "s_strasse")->isEnabled());
    EXPECT_FALSE(kind<QLineEdit>(f, "s_ort")->isEnabled());
    EXPECT_FALSE(kind<QCheckBox>(f, "CB_PO")->isVisibleTo(&f));
    EXPECT_FALSE(kind<QPushButton>(f, "BtnNeu")->isVisibleTo(&f)) << "no new object inside a playground";
    EXPECT_EQ(nummern(f), (QList<int>{10, 11}));
    EXPECT_EQ(grid(f).currentIndex().row(), 1) << "positioned on the object passed";
}

} // namespace
