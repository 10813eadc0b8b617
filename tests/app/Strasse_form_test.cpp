// The main road once more, this time through the real windows: main menu entry, window, typing, buttons,
// and the rows each window leaves behind.
#include "app/Windows.h"

#include "core/DataModule.h"
#include "core/MenCommands.h"
#include "core/SPP_Men.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using testsupport::kind;
using testsupport::tippe;
using testsupport::wennModal;

namespace {

// The main window as far as the command runner sees it.
struct StrassenHost : core::MenuHost {
    QString panel;
    QStringList diverted;
    QWidget* hostWidget() override { return nullptr; }
    void setKundenPanel(const QString& t) override { panel = t; }
    void showHint(const QString&) override {}
    void runCommandById(const QString& id) override { diverted << id; }
    core::MenuKind menuKind() const override { return core::MenuKind::Playground; }
};

class StrasseFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().DBName = QStringLiteral("VAKO_7");
        dm().GlServiceLogin = true;   // every right
        dm().GlZ1 = 1;
        dm().GlBenutzer = QStringLiteral("meier");
        registerAllWindows();
    }
    // Runs the main menu's entry `id` as a click on it does.
    bool menue(const QString& id) {
        const auto cmds = core::sppCommands(dm());
        const core::MenuCommand* c = core::findCommand(cmds, id);
        EXPECT_NE(c, nullptr) << id.toStdString();
        return c && core::runMenuCommand(dm(), host_, *c);
    }
    int anzahl(const QString& sql) { return conn().scalar(sql).toInt(); }

    StrassenHost host_;
    platform::ScriptedMessages msgs_;
};

} // namespace

TEST_F(StrasseFenster, FromANewDatabaseThroughTheWindowsOfTheMainRoad) {
    ASSERT_EQ(anzahl("SELECT COUNT(*) FROM VAKO001"), 0);

    // A customer: the address entry opens the search, "Neu" the customer form.
    wennModal("TFrm_KundIdent", [](QWidget& suche) {
        tippe(kind<QLineEdit>(suche, "s_suchname"), "STADT TEICHDORF");
        tippe(kind<QLineEdit>(suche, "s_ort"), "Teichdorf");
        kind<QPushButton>(suche, "BtnNeu")->click();
    });
    bool kundeGespeichert = false;
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        tippe(kind<QLineEdit>(w, "Name1"), "Stadt Teichdorf");
        tippe(kind<QLineEdit>(w, "Name4"), "Kommune");   // the trade, else a hint after saving
        if (!kind<QCheckBox>(w, "CBKunde")->isChecked()) kind<QCheckBox>(w, "CBKunde")->click();
        kind<QPushButton>(w, "BtnSpeichern")->click();
        kundeGespeichert = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    ASSERT_TRUE(menue("Allgemeine &Adressen"));
    ASSERT_TRUE(kundeGespeichert);
    EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
    const auto kunde = conn().first("SELECT * FROM VAKO001");
    ASSERT_TRUE(kunde.has_value());
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO001"), 1);
    EXPECT_EQ(kunde->str("SuchName"), "STADT TEICHDORF");
    EXPECT_EQ(kunde->str("Name1"), "Stadt Teichdorf");
    EXPECT_EQ(kunde->str("Ort"), "Teichdorf");
    const int lfdNr = kunde->toInt("LfdNr");
    ASSERT_GT(lfdNr, 0);
}
