#include <QApplication>
#include <gtest/gtest.h>

#include "platform/MessageBoxes_form.h"
#include "platform/MessageService.h"
#include "db/Sperrfolge.h"

// Main of the window test programs: widgets, and the message service's real boxes as in the program.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    platform::installMessageBoxes();
    platform::ScriptedMessages::setFailureReporter([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    db::setSperrfolgeMelder([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
