/*
 * Lets zero-delay timers throw a Decimal failure, a database error and a plain int into the event
 * loop, and checks the one message each leaves. It has its own main because the tests need a
 * GuardedApplication as qApp.
 */
#include "app/GuardedApplication.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "platform/Decimal.h"
#include "platform/MessageService.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <limits>

// An exception that escapes a handler ends that handling, not the program: the user reads a German
// error and the next events are handled as before.
TEST(GuardedApplication, ExceptionsFromEventHandlersAreShownAndTheProgramGoesOn) {
    platform::ScriptedMessages msgs;
    const std::pair<std::function<void()>, QString> werfer[] = {
        {[] { (void)(platform::Decimal::fromInt(std::numeric_limits<std::int64_t>::max()) + platform::Decimal::fromInt(1)); },
         kUnerwarteterFehler},
        {[] { throw db::DbError("value too long for type character varying(1000)", "INSERT INTO VAKO002 ..."); },
         "Fehler:\r\n\r\n" + core::kDatenbankFehler},
        {[] { throw 42; }, kUnerwarteterFehler},
    };
    for (const auto& [wirf, text] : werfer) {
        msgs.clear();
        bool weiter = false;
        QTimer::singleShot(0, qApp, wirf);
        QTimer::singleShot(0, qApp, [&] { weiter = true; });
        // The throwing timer is queued first, so weiter shows that events still run after it; ten
        // rounds bound the wait.
        for (int i = 0; i < 10 && !weiter; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(weiter);
        EXPECT_EQ(msgs.texts(), QStringList{text});
        // The engine's own wording must not reach the user.
        EXPECT_FALSE(msgs.contains("character varying"));
    }
}

int main(int argc, char** argv) {
    // Qt reads this while the application object is constructed, so it has to be set before.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
