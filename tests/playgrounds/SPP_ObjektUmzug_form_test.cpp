/*
 * Drives the dialog that moves an object to another playground: a target is searched by name, its
 * row pressed, and the move carried out or cancelled. Picking a target fills the new ident, number
 * and remark and enables the move button; a remark already on the object raises a question first,
 * whose answer must be scripted before the pick. The tests then read the object's row back from
 * the database, as the fields alone would not show what was stored.
 */
#include "playgrounds/SPP_ObjektUmzug_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using playgrounds::TFrm_SPP_ObjektUmzug;
using testsupport::bearbeite;
using testsupport::kind;

namespace {

class ObjektUmzugFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlMandSys = 1;
        // The same customer 5 that each seeded object carries in LfdNr_VAKO001.
        testsupport::kundeWaehlen(dm(), 5);
        zeile(120, 1, 120, 12, 12, "Spielplatz Nord", "SP-12");
        zeile(345, 1, 345, 15, 15, "Spielplatz Süd", "SP-15");
        // The swing stands on playground 120, whose own number is 12; its ident SP-12-7 is that
        // playground's ident followed by the swing's number 7.
        zeile(500, 2, 120, 12, 7, "Schaukel", "SP-12-7");
    }
    void zeile(int lfdNr, int art, int gruppe, int oGruppe, int oLfdNr, const QString& name, const QString& ident) {
        core::insertRecord(conn(), "VAKO010",
                           core::Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", 5}, {"ObjektArt", art}, {"Gruppe", gruppe},
                                        {"oGruppe", oGruppe}, {"OLfdNr", oLfdNr}, {"ObjektBezeichnung", name}, {"ObjektIdNr", ident},
                                        {"Status0Info", lfdNr == 500 ? "alte Notiz" : ""}});
    }
    // Types the target's name and presses its row, as the user picks it.
    static void waehleSued(QWidget& f) {
        // The search ignores case and finds text inside the name: "süd" matches "Spielplatz Süd"
        // and nothing else, which the row count confirms.
        bearbeite(kind<QLineEdit>(f, "EdZielName"), "süd");
        QTableView& g = *kind<QTableView>(f, "wwDBGrid1");
        ASSERT_TRUE(g.isVisibleTo(&f));
        ASSERT_EQ(g.model()->rowCount(), 1);
        // Emits the grid's signal directly, so no mouse position has to be worked out. The dialog
        // handles the pick, and its question, before this returns.
        emit g.pressed(g.model()->index(0, 0));
    }
    static QString text(const QWidget& f, const char* name) { return kind<QLineEdit>(f, name)->text(); }
    platform::ScriptedMessages msgs_;
};

TEST_F(ObjektUmzugFenster, PickingATargetAndExecutingMovesTheObject) {
    // The four numbers repeat the seeded swing: its LfdNr 500, its own number 7, and its
    // playground as Gruppe 120 and oGruppe 12.
    TFrm_SPP_ObjektUmzug f(dm(), "VAKO010", "VAKO020", "VAKO017", "Schaukel", 500, 7, 120, 12);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Objekt-Umzug");
    EXPECT_EQ(text(f, "EdPlatzAlt"), "Spielplatz Nord");
    EXPECT_EQ(text(f, "EdInvNrAlt"), "SP-12-7");
    EXPECT_EQ(text(f, "EdDatum"), platform::dateText(QDate::currentDate()));
    EXPECT_FALSE(kind<QPushButton>(f, "BtnUmzug")->isEnabled());

    msgs_.answerNext(platform::MsgAnswer::No);   // keep the old remark
    waehleSued(f);
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::bemerkungFrage("alte Notiz", "Spielplatz Süd")});
    EXPECT_EQ(text(f, "EdBemerkung"), "alte Notiz");
    // The target's ident SP-15 with the object's number 7 appended.
    EXPECT_EQ(text(f, "EdNeuIdent"), "SP-15-7");
    EXPECT_EQ(text(f, "EdZielNr"), "15");
    EXPECT_EQ(f.Erg_LfdNr, 345);
    // The result grid disappears once a row is picked; the move button becomes usable at the same
    // moment.
    EXPECT_FALSE(kind<QTableView>(f, "wwDBGrid1")->isVisibleTo(&f));
    ASSERT_TRUE(kind<QPushButton>(f, "BtnUmzug")->isEnabled());

    msgs_.clear();
    kind<QPushButton>(f, "BtnUmzug")->click();
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::umzugErfolg("SP-15-7")});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(conn().scalar("SELECT Gruppe FROM VAKO010 WHERE LfdNr=?", {500}).toInt(), 345);
}

// The remark the move proposes (or the user's own) is stored with the move on the object.
TEST_F(ObjektUmzugFenster, TheRemarkIsStoredWithTheMove) {
    for (const bool eigene : {false, true}) {
        SCOPED_TRACE(eigene ? "typed remark" : "proposed remark");
        // The first pass has moved the object and changed its remark, so each pass starts by
        // putting the old state back.
        conn().execute("UPDATE VAKO010 SET Gruppe=?, oGruppe=?, ObjektIdNr=?, Status0Info=? WHERE LfdNr=?", {120, 12, QStringLiteral("SP-12-7"), QStringLiteral("alte Notiz"), 500});
        TFrm_SPP_ObjektUmzug f(dm(), "VAKO010", "VAKO020", "VAKO017", "Schaukel", 500, 7, 120, 12);
        f.show();
        msgs_.answerNext(platform::MsgAnswer::Yes);   // replace the old remark
        waehleSued(f);
        ASSERT_EQ(text(f, "EdBemerkung"), "Umzug auf >Spielplatz Süd<");
        // Typed after the pick, because the pick itself writes the proposed remark into the field.
        if (eigene) bearbeite(kind<QLineEdit>(f, "EdBemerkung"), "wegen Baustelle umgesetzt");
        kind<QPushButton>(f, "BtnUmzug")->click();
        ASSERT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(conn().scalar("SELECT Status0Info FROM VAKO010 WHERE LfdNr=?", {500}).toString(),
                  eigene ? "wegen Baustelle umgesetzt" : "Umzug auf >Spielplatz Süd<");
    }
}

// A remark kept through the move goes back byte for byte, whatever the field made of it (line ends, a
// no-break blank, its column's full length ending in a character of two UTF-16 units); the ident left as proposed follows the one another workstation gave the object after
// the dialog opened.
TEST_F(ObjektUmzugFenster, AKeptRemarkStaysAsStoredAndTheProposedIdentFollowsTheObject) {
    QString notiz = QString::fromUtf8("Kette\r\nlose\rSitz\xE2\x80\xA8Kasse\xC2\xA0Nord ");
    // The text so far has 28 characters; 35 x bring it to 63 and the last one makes 64. That one
    // takes two UTF-16 units, so a limit counted in QString units would see 65 and cut it.
    notiz += QString(63 - notiz.size(), QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x8F\x97");   // the column's 64 characters
    conn().execute("UPDATE VAKO010 SET Status0Info=? WHERE LfdNr=?", {notiz, 500});
    TFrm_SPP_ObjektUmzug f(dm(), "VAKO010", "VAKO020", "VAKO017", "Schaukel", 500, 7, 120, 12);
    f.show();
    {
        const auto anderer = testsupport::workstation(conn().params(), "3");
        ASSERT_TRUE(anderer);
        anderer->db().execute("UPDATE VAKO010 SET ObjektIdNr=? WHERE LfdNr=?", {QStringLiteral("BANK-9"), 500});
    }
    msgs_.answerNext(platform::MsgAnswer::No);   // keep the old remark
    waehleSued(f);
    // The field still shows the dialog's own proposal. As the user leaves it untouched, it must
    // not overwrite the newer BANK-9.
    ASSERT_EQ(text(f, "EdNeuIdent"), "SP-15-7");
    kind<QPushButton>(f, "BtnUmzug")->click();
    ASSERT_EQ(f.result(), QDialog::Accepted) << msgs_.texts().join(" | ").toStdString();
    const db::Row o = *conn().first("SELECT Gruppe, Status0Info, ObjektIdNr FROM VAKO010 WHERE LfdNr=?", {500});
    EXPECT_EQ(o.toInt("Gruppe"), 345);
    // Compared as hex so that a changed line end or blank is visible in the failure text.
    EXPECT_EQ(o.str("Status0Info").toUtf8().toHex().toStdString(), notiz.toUtf8().toHex().toStdString());
    EXPECT_EQ(o.str("ObjektIdNr"), "BANK-9");
}

TEST_F(ObjektUmzugFenster, CancellingAfterAPickWritesNothingButHandsBackTheTarget) {
    conn().execute("UPDATE VAKO010 SET Status0Info=NULL WHERE LfdNr=?", {500});
    TFrm_SPP_ObjektUmzug::registerWindow();
    QString bemerkung;
    // Set up before the window is opened, because open() returns only after the modal dialog has
    // closed. The remark is copied out inside, while the field still exists.
    testsupport::wennModal("TFrm_SPP_ObjektUmzug", [&](QWidget& w) {
        waehleSued(w);
        bemerkung = text(w, "EdBemerkung");
        kind<QLineEdit>(w, "EdDatum")->clear();
        kind<QPushButton>(w, "BtnUmzug")->click();   // without a date: a hint, the dialog stays
        kind<QPushButton>(w, "BtnAbbruch")->click();
    });
    const core::WindowResult r = core::WindowRegistry::open(
        nullptr, dm(),
        {playgrounds::kObjektUmzugWindow, {}, {}, {"VAKO010", "VAKO020", "VAKO017", "Schaukel", 500, 7, 120, 12}});
    EXPECT_FALSE(r.accepted());
    // The picked target is returned even though the dialog was not accepted, so a caller has to
    // check accepted() before treating it as a move.
    EXPECT_EQ(r.field("Erg_LfdNr").toInt(), 345);
    EXPECT_EQ(bemerkung, "Umzug auf >Spielplatz Süd<") << "an empty remark is replaced without asking";
    // The date hint is the only message, which also proves that no question about the remark came
    // up.
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kUmzugKeinDatum});
    EXPECT_EQ(conn().scalar("SELECT Gruppe FROM VAKO010 WHERE LfdNr=?", {500}).toInt(), 120);
    // The registry is shared by the whole process, so the entry is taken out again for the tests
    // that follow.
    core::WindowRegistry::remove(playgrounds::kObjektUmzugWindow);
}

} // namespace
