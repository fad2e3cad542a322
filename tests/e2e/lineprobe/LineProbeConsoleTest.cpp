// The lineprobe executable in its console mode against the simulated plant on a pseudo-terminal:
// 0x10 answers, 0x11 answers every second time, 0x7F is silent. At 9600 bit/s a reply that a busy
// machine delays past the 40 ms read time-out counts as no answer, so the test asserts what holds
// under any load; the exact shares of the same plant are taken in process (ConsoleRunPlantTest).

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "tests/lineprobe/support/PlantsimProcess.h"

namespace {

using lineprobe_test::PlantsimProcess;

// Turns a UTF-8 literal into a QString so that Cyrillic expected text compares correctly with the
// decoded output.
QString U(const char* text) {
    return QString::fromUtf8(text);
}

// The default exit code of -1 marks a run that did not finish or did not exit normally; its output
// then stays empty.
struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

Finished RunLineProbe(const QStringList& arguments) {
    QProcess process;
    // No display: the console mode must not need one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(lineprobe_test::ProgramPath(QStringLiteral("lineprobe")), arguments);
    // Waits up to 120 s. On a time-out the process is killed and waited for again so that it is
    // reaped, and the default Finished makes any exit-code check fail.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // Qt's exit code means something only after a normal exit, so a crash is reported as -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class LineProbeConsole : public ::testing::Test {
  protected:
    // The test is skipped when the plantsim executable cannot be found; otherwise each test starts
    // its own plant, because the fixture is built anew for every test.
    void SetUp() override {
        if (PlantsimProcess::Executable().isEmpty()) GTEST_SKIP() << "plantsim is not built";
        ASSERT_TRUE(plant.Start());
    }

    // The port and rate arguments, which each test extends with its mode flags through operator<<.
    QStringList Port(const char* rate) const {
        return {QStringLiteral("--port"), plant.LinkPath(), QStringLiteral("--rate"),
                QString::fromLatin1(rate)};
    }

    PlantsimProcess plant{{QStringLiteral("--controller"), QStringLiteral("0x10"),
                           QStringLiteral("--controller"), QStringLiteral("0x11:fault=every:2"),
                           QStringLiteral("--controller"), QStringLiteral("0x7F:fault=silent")}};
};

TEST_F(LineProbeConsole, SearchPrintsExactlyTheAnsweringAddressesInOrder) {
    const Finished run = RunLineProbe(Port("9600") << QStringLiteral("--search"));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The silent 0x7F is absent from the output, and the answering addresses appear in ascending
    // order, one per line.
    EXPECT_EQ(run.out, U("Найдено: 0x10\nНайдено: 0x11\n"));
    EXPECT_EQ(run.err, QString());
}

TEST_F(LineProbeConsole, TestCountsWhatThePlantAnsweredAndNothingElse) {
    const Finished run = RunLineProbe(Port("9600") << QStringLiteral("--rts") << QStringLiteral("--dtr")
                                                   << QStringLiteral("--test"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // SkipEmptyParts drops the empty piece after the final newline.
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 9) << run.out.toStdString();
    EXPECT_EQ(lines[0], U("Найдено: 0x10"));
    EXPECT_EQ(lines[1], U("Найдено: 0x11"));
    const auto share = [&](int line, const char* address) {
        // The regular expression captures the percentage. If the line does not match, the capture
        // is empty and toInt gives 0, which the checks that follow then reject.
        const auto match = QRegularExpression(U("^Проверка %1: (\\d+)%$").arg(U(address))).match(lines[line]);
        EXPECT_TRUE(match.hasMatch()) << lines[line].toStdString();
        return match.captured(1).toInt();
    };
    const int healthy = share(2, "0x10");
    const int flaky = share(3, "0x11");
    EXPECT_GE(healthy, 1) << "the healthy controller answered through the line";
    EXPECT_GE(flaky, 1);
    EXPECT_LE(flaky, 50) << "more answers than the plant gave";
    EXPECT_EQ(lines[4], U("Статистика ответов:"));
    // Every exchange that was not good is a time-out; nothing arrives damaged.
    EXPECT_EQ(lines[5], U("0x10: нет ответа %1, искажено 0").arg(100 - healthy));
    EXPECT_EQ(lines[7], U("0x11: нет ответа %1, искажено 0").arg(100 - flaky));
}

TEST_F(LineProbeConsole, APortThatCannotBeOpenedFailsWithTheMessage) {
    // The plant command takes the link away, and the next line confirms that its path is gone
    // before lineprobe is started.
    ASSERT_TRUE(plant.Command(QStringLiteral("unplug 30")));
    ASSERT_FALSE(QFileInfo::exists(plant.LinkPath()));
    const Finished run = RunLineProbe(Port("9600") << QStringLiteral("--search"));
    EXPECT_NE(run.exitCode, 0);
    // Only the heading, the path and the closing hint are fixed; the system's reason between them
    // is not checked.
    EXPECT_TRUE(run.err.startsWith(U("Ошибка при инициализации COM-порта\n") + plant.LinkPath() + U(": ")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith(U(" (нет такого устройства: см. /dev/serial/by-id)\n")))
        << run.err.toStdString();
    EXPECT_EQ(run.out, QString());
}

TEST_F(LineProbeConsole, OpeningAloneSaysWhatToAdd) {
    // With a port and rate but no action, the run succeeds, prints nothing on stdout and puts the
    // hint on stderr.
    const Finished run = RunLineProbe(Port("1200"));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QString());
    EXPECT_TRUE(run.err.contains(U("Добавьте --search"))) << run.err.toStdString();
}

TEST_F(LineProbeConsole, ASilentLineSaysNothingWasFound) {
    // The whole line goes quiet, so not even the healthy 0x10 answers the search.
    ASSERT_TRUE(plant.Command(QStringLiteral("fault line silent")));
    const Finished run = RunLineProbe(Port("57600") << QStringLiteral("--search"));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QString());
    EXPECT_TRUE(run.err.startsWith(U("Ничего не найдено"))) << run.err.toStdString();
}

// No plant is needed: this command line must be refused with exit code 2 and an error message.
TEST(LineProbeConsoleUsage, ABadCommandLineIsAUsageError) {
    const Finished run = RunLineProbe({QStringLiteral("--port"), QStringLiteral("/dev/null"),
                                       QStringLiteral("--rate"), QStringLiteral("115200")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(run.err.isEmpty());
}

}  // namespace

int main(int argc, char** argv) {
    // The QCoreApplication is created before the tests and lives until they end, so every QProcess
    // in them runs inside a Qt application.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
