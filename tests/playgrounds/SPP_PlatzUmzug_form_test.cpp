/*
 * Drives the dialog that hands a playground over to another client through its own buttons and
 * edits, against a test database. The fixture creates three clients and one playground with two
 * objects, and has a recorder answer the contact search with the next number from picks. A test
 * fills picks, clicks the search, then reads the messages, the dialog fields and erg_MandNr, and
 * counts VAKO010 rows by client to see what was really written.
 */
#include "playgrounds/SPP_PlatzUmzug_form.h"

#include "core/DataModule.h"
#include "core/KundIdentErg.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using playgrounds::TFrm_SPP_PlatzUmzug;
using testsupport::kind;

namespace {

// The contact search answers with the clients queued in `picks`.
class PlatzUmzugFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlMandSys = 1;
        testsupport::kundeWaehlen(dm(), 5);
        kunde(5, "Stadt Köln", "");
        kunde(6, "Gemeinde Nord", "0");
        kunde(7, "Eigene DB GmbH", "3");
        // Row 120 is the playground itself (ObjektArt 1, OLfdNr 4); 121 and 122 are its objects
        // with OLfdNr 5 and 6. All three share Gruppe 120, so a transfer has to move exactly 3
        // rows.
        for (int i = 0; i < 3; ++i)
            testsupport::mitGenannten(conn(), "VAKO010",
                               core::Record{{"Mandant", 1}, {"LfdNr", 120 + i}, {"LfdNr_VAKO001", 5}, {"ObjektArt", i ? 2 : 1},
                                            {"Gruppe", 120}, {"oGruppe", 4}, {"OLfdNr", 4 + i}, {"ObjektBezeichnung", "Platz am Rhein"},
                                            {"ObjektIdNr", QString("SP-4-%1").arg(4 + i)}});
        core::WindowRegistry::add(core::kKundIdentWindow, [](QWidget*, core::TDataModule01&, const QVariantList&) { return core::WindowResult{}; });
        antworten();
    }
    void antworten() {
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            EXPECT_EQ(c.args, (QVariantList{"A", "U", false, ""}));
            core::KundIdentErg k;
            // takeFirst needs a non-empty list, so a test must queue one number for each search it
            // clicks.
            k.Erg_LfdNr = picks.takeFirst();
            k.Erg_ExtDBNr = k.Erg_LfdNr == 7 ? "3" : "";
            return core::WindowResult{core::WindowResult::Accepted, core::kundIdentFields(k)};
        });
    }
    void TearDown() override {
        // The recorder captures this fixture, so it has to go before the fixture is destroyed.
        core::WindowRegistry::setRecorder({});
        core::WindowRegistry::remove(core::kKundIdentWindow);
        VakoDbTest::TearDown();
    }
    void kunde(int lfdNr, const QString& name, const QString& extDb) {
        testsupport::mitGenannten(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"SuchName", name}, {"ExtDBNr", extDb}});
    }
    static void suche(QWidget& f) { kind<QPushButton>(f, "BtnSuchMandant")->click(); }
    static bool frei(const QWidget& f) { return kind<QPushButton>(f, "BtnUmzug")->isEnabled(); }
    static QString neu(const QWidget& f) { return kind<QLineEdit>(f, "EdSuchNameNeu")->text(); }
    QList<int> picks;
    platform::ScriptedMessages msgs_;
};

TEST_F(PlatzUmzugFenster, RefusedClientsKeepTheButtonOffAndAnAcceptedOneTakesThePlayground) {
    TFrm_SPP_PlatzUmzug f(dm(), 120);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Platz-Übertragung");
    EXPECT_EQ(kind<QLineEdit>(f, "EdSuchNameAlt")->text(), "Stadt Köln");
    EXPECT_EQ(kind<QLineEdit>(f, "EdPlatzNr")->text(), "120/4");
    EXPECT_EQ(f.erg_MandNr, 0);

    picks = {5, 7, 6};
    suche(f);
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kMandantAktuell});
    EXPECT_FALSE(frei(f));
    // erg_MandNr takes the picked number even when the client is refused, so a caller must not
    // read it as a valid target on its own.
    EXPECT_EQ(f.erg_MandNr, 5);
    suche(f);
    EXPECT_EQ(msgs_.texts().last(), playgrounds::kMandantEigeneDb);
    EXPECT_FALSE(frei(f));
    EXPECT_EQ(neu(f), "Eigene DB GmbH") << "the refused client is still shown";
    suche(f);
    EXPECT_TRUE(frei(f));
    EXPECT_EQ(neu(f), "Gemeinde Nord");
    EXPECT_EQ(kind<QLabel>(f, "LblNrNeu")->text(), "6");
    picks = {0};   // the search left with "Abbruch"
    suche(f);
    EXPECT_TRUE(frei(f)) << "the client chosen before stays the target";
    EXPECT_EQ(neu(f), "Gemeinde Nord");

    msgs_.clear();
    // Schreib_Umzug refuses a transfer without a date, so the field is filled before the click.
    kind<QLineEdit>(f, "EdDatum")->setText("06.05.2024");
    kind<QPushButton>(f, "BtnUmzug")->click();
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_EQ(msgs_.shown().front().kind, platform::MsgKind::Information);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.erg_MandNr, 6);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO010 WHERE LfdNr_VAKO001=?", {6}).toInt(), 3);
}

TEST_F(PlatzUmzugFenster, CancellingAfterARefusedClientHandsBackThatClient) {
    TFrm_SPP_PlatzUmzug::registerWindow();
    picks = {7};
    core::WindowRegistry::setRecorder({});   // the dialog itself opens for real; the contact search is answered
    // The steps are queued before open, because a modal open returns only when the dialog has
    // closed. The recorder is set again inside, once the dialog exists, so that it answers the
    // search and not the opening of the dialog.
    testsupport::wennModal("TFrm_SPP_PlatzUmzug", [&](QWidget& w) {
        antworten();
        suche(w);
        kind<QPushButton>(w, "BtnAbbruch")->click();
    });
    const core::WindowResult r = core::WindowRegistry::open(nullptr, dm(), {playgrounds::kPlatzUmzugWindow, {}, {"u_LfdNrPlatz"}, {120}});
    EXPECT_FALSE(r.accepted());
    EXPECT_EQ(r.field("erg_MandNr").toInt(), 7);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO010 WHERE LfdNr_VAKO001=?", {5}).toInt(), 3);
    core::WindowRegistry::remove(playgrounds::kPlatzUmzugWindow);
}

} // namespace
