/*
 * Tests LogindSleepWatcher without a real suspend. With no system bus, the watcher must not
 * listen, print anything or call its handler. When its PrepareForSleep method is invoked by name,
 * each flag must reach the handler in order.
 */
#include "thermodesk/app/LogindSleepWatcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <vector>

namespace {

using thermodesk::LogindSleepWatcher;

QCoreApplication& App() {
    // The statics outlive the QCoreApplication, which keeps referring to argc and argv; every test
    // shares this single application.
    static int argc = 1;
    static char name[] = "thermodesk_app_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

TEST(LogindSleepWatcher, WithoutASystemBusItStaysQuietAndNeverCallsTheHandler) {
    App();
    // The quiet case can only be checked on a machine without a system bus.
    if (QDBusConnection::systemBus().isConnected()) GTEST_SKIP() << "this machine has a system bus";
    std::vector<bool> calls;
    testing::internal::CaptureStderr();
    {
        const LogindSleepWatcher watcher([&](bool suspending) { calls.push_back(suspending); });
        EXPECT_FALSE(watcher.Listening());
        // Runs any queued events while the watcher still exists, so a late call to the handler
        // would be caught.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(calls.empty());
}

TEST(LogindSleepWatcher, TheSignalReachesTheHandlerWithItsFlag) {
    App();
    std::vector<bool> calls;
    LogindSleepWatcher watcher([&](bool suspending) { calls.push_back(suspending); });
    // Invoked on an object in the same thread, the call runs before invokeMethod returns, so
    // `calls` is already filled.
    ASSERT_TRUE(QMetaObject::invokeMethod(&watcher, "PrepareForSleep", Q_ARG(bool, true)));
    ASSERT_TRUE(QMetaObject::invokeMethod(&watcher, "PrepareForSleep", Q_ARG(bool, false)));
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

}  // namespace
