#include <QGuiApplication>
#include <gtest/gtest.h>

#include "platform/MessageService.h"
#include "db/Sperrfolge.h"

// Main of the rules test programs: fonts and pictures need a QGuiApplication, nothing needs widgets.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    platform::ScriptedMessages::setFailureReporter([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    db::setSperrfolgeMelder([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
