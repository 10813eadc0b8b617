#pragma once
// The fixture of the main-menu command tests: a recording host, the windows that would open, rights.
#include "core/DataModule.h"
#include "core/MenCommands.h"
#include "platform/MessageService.h"
#include "support/VakoDb.h"

#include <QList>
#include <QStringList>

namespace testsupport {

// A host without a window: records the panel, the hint and diverted commands.
template <class Base>
struct RecordingHost : Base {
    QString panel, hint;
    QStringList diverted;
    QWidget* hostWidget() override { return nullptr; }
    void setKundenPanel(const QString& t) override { panel = t; }
    void showHint(const QString& t) override { hint = t; }
    void runCommandById(const QString& id) override { diverted << id; }
};

template <class Host>
class MenuDb : public VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            opened_ << c;
            return core::WindowResult{core::WindowResult::Accepted, {}};
        });
        dm().GlBenutzer = QStringLiteral("meier");
        anmelden(5);   // the user "meier", level 0
    }
    void TearDown() override {
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    // A read right of user 5 for `funktion`.
    void grant(const QString& funktion) {
        conn().execute(QStringLiteral("INSERT INTO VAKO028 (Mandant, LfdNr, LfdNr_VAKO005, Funktion, Vollzugriff, Lesen, Aendern, Schreiben) "
                                      "VALUES (?, ?, 5, ?, 0, 1, 0, 0)"),{1, ++rightNr_, funktion});
    }
    // Runs command `id` of the table; false when it is missing or a step ended it.
    bool runCommand(const std::vector<core::MenuCommand>& cmds, const QString& id) {
        const core::MenuCommand* c = core::findCommand(cmds, id);
        EXPECT_NE(c, nullptr) << id.toStdString();
        return c && core::runMenuCommand(dm(), host_, *c);
    }

    QList<core::WindowCall> opened_;
    Host host_;
    platform::ScriptedMessages msgs_;
    int rightNr_ = 0;
};

} // namespace testsupport
