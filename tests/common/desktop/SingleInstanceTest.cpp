/*
 * Checks the rule of one running instance per installed program. InstanceName normalises an
 * executable path, and InstanceSocketPath turns that name into a local socket path. SingleInstance
 * then either wakes an instance already listening on that socket, where
 * WakeRunningInstanceOrListen returns true, or starts listening itself and returns false. A later
 * start of the same path then raises Woken on the first instance.
 */
#include "common/desktop/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "common/desktop/Caption.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A private runtime folder keeps the test's sockets away from a user's running programs.
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    }
    QTemporaryDir runtime_;
};

TEST_F(SingleInstanceTest, NameIsTheLowerCasedPathWithForwardSlashes) {
    EXPECT_EQ(desktop::InstanceName(QStringLiteral("C:\\Печь\\ThermoDesk.EXE")),
              QStringLiteral("c:/печь/thermodesk.exe"));
    EXPECT_EQ(desktop::InstanceSocketPath(QStringLiteral("/opt/A/prog")),
              desktop::InstanceSocketPath(QStringLiteral("/opt/a/PROG")));
    EXPECT_NE(desktop::InstanceSocketPath(QStringLiteral("/opt/a/prog")),
              desktop::InstanceSocketPath(QStringLiteral("/opt/b/prog")));
}

TEST_F(SingleInstanceTest, SecondStartOfTheSamePathWakesTheFirst) {
    desktop::SingleInstance first(QStringLiteral("/opt/furnace/bin/thermodesk"));
    ASSERT_FALSE(first.WakeRunningInstanceOrListen());
    QSignalSpy woken(&first, &desktop::SingleInstance::Woken);

    desktop::SingleInstance second(QStringLiteral("/opt/furnace/bin/thermodesk"));
    EXPECT_TRUE(second.WakeRunningInstanceOrListen());
    // wait runs the event loop for up to five seconds, so the first instance's server can accept
    // the second one's connection.
    EXPECT_TRUE(woken.wait(5000));

    desktop::SingleInstance copyElsewhere(QStringLiteral("/home/op/copy/thermodesk"));
    // A different folder gives a different socket, so this copy listens on its own.
    EXPECT_FALSE(copyElsewhere.WakeRunningInstanceOrListen());
}

TEST_F(SingleInstanceTest, StaleSocketOfADeadInstanceIsTakenOver) {
    const QString path = QStringLiteral("/opt/furnace/bin/trendscope");
    {
        QLocalServer dead;
        ASSERT_TRUE(dead.listen(desktop::InstanceSocketPath(path)));
        dead.setMaxPendingConnections(0);
        dead.close();  // Qt removes its socket on close; leave a plain file as a crash would
    }
    // A plain file now sits where the socket belongs. The next start must take that path over and
    // listen, and the start after it proves this by waking it.
    QFile stale(desktop::InstanceSocketPath(path));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    desktop::SingleInstance next(path);
    EXPECT_FALSE(next.WakeRunningInstanceOrListen());
    desktop::SingleInstance after(path);
    EXPECT_TRUE(after.WakeRunningInstanceOrListen());
}

TEST(CaptionTest, TitleThenVersion) {
    EXPECT_TRUE(desktop::VersionCaption(QStringLiteral("ТАВИР Менеджер"))
                    .startsWith(QStringLiteral("ТАВИР Менеджер - версия ")));
}

}  // namespace

int main(int argc, char** argv) {
    // The application object gives the local sockets and the signal spy an event loop to run in.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
