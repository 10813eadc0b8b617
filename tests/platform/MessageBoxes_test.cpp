/*
 * Runs four MessageService calls against a real QMessageBox, presses Return in it, and compares
 * the answer and the button texts with a table of cases.
 */
#include "platform/MessageService.h"
#include "support/FormDriver.h"

#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;
using testsupport::taste;
using testsupport::wennModal;

// The real boxes, as the program shows them: which buttons they carry and what Enter answers.
TEST(MessageBoxes, EnterPressesTheDefaultButtonAndDestructiveQuestionsDefaultToNein) {
    struct Case {
        const char* what;
        std::function<bool()> ask;   // true when the answer was the one that acts
        // False for the destructive question alone: Return lands on "&Nein" there, so
        // confirmDestructive() must come back false.
        bool enterActs;
        QStringList buttons;
    };
    const std::vector<Case> cases{
        {"question", [] { return MessageService::confirm("Wollen Sie speichern?"); }, true, {"&Ja", "&Nein"}},
        {"destructive question",
         [] { return MessageService::confirmDestructive("Soll das Originalbild gelöscht werden?"); }, false,
         {"&Ja", "&Nein"}},
        {"warning that asks", [] { return MessageService::warnNoOk("Weiter?"); }, true, {"&Nein", "OK"}},
        {"question with cancel",
         [] { return MessageService::askCancel("Änderungen speichern?") == MsgAnswer::Yes; }, true,
         {"&Ja", "&Nein", "Abbrechen"}},
    };
    for (const Case& c : cases) {
        QStringList seen;
        // Has to be set up before c.ask(), which returns only once the box is answered; by then
        // the handler has filled seen.
        wennModal<QMessageBox>([&seen](QMessageBox& box) {
            for (QAbstractButton* b : box.buttons()) seen << b->text();
            taste(&box, Qt::Key_Return);
        });
        EXPECT_EQ(c.ask(), c.enterActs) << c.what;
        // Sorting both lists leaves button order out of the check, while a missing, extra or
        // renamed button still fails.
        seen.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(seen, expected) << c.what;
    }
}
