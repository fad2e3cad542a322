// The window against the simulated plant: 0x10 answers, 0x11 answers every second time, 0x7F is silent.
// At 9600 bit/s a reply that a busy machine delays past the 40 ms read time-out counts as no answer, so
// the results are checked for what holds under any load; the exact shares of the same plant are taken
// in process (ConsoleRunPlantTest).

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "tests/lineprobe/support/PlantsimProcess.h"
#include "tests/lineprobe/ui/WindowDriver.h"
#include "tests/support/TestSupport.h"

namespace {

using lineprobe_test::PlantsimProcess;
using lineprobe_test::WindowDriver;

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// Each test gets its own plant process and its own window. The window member is destroyed before
// the plant.
class LineProbeAgainstPlant : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without the plant program the whole test is skipped rather than failed; a start that
        // times out fails it.
        if (PlantsimProcess::Executable().isEmpty()) GTEST_SKIP() << "plantsim is not built";
        ASSERT_TRUE(plant.Start());
    }

    // One call pins the text and enabled state of the three run buttons, plus the enabled state of
    // the report button.
    void ExpectButtons(const char* com, bool comOn, const char* search, bool searchOn, const char* test,
                       bool testOn, bool reportOn) {
        EXPECT_EQ(window.Button("btnCom").text(), U(com));
        EXPECT_EQ(window.Button("btnCom").isEnabled(), comOn);
        EXPECT_EQ(window.Button("btnSearch").text(), U(search));
        EXPECT_EQ(window.Button("btnSearch").isEnabled(), searchOn);
        EXPECT_EQ(window.Button("btnTest").text(), U(test));
        EXPECT_EQ(window.Button("btnTest").isEnabled(), testOn);
        EXPECT_EQ(window.Button("btnReport").isEnabled(), reportOn);
    }

    // The lines after a test of 0x10 and 0x11: no more answers than the plant gave, every exchange
    // that was not good a time-out.
    void ExpectTestLines() {
        const QStringList lines = window.MemoLines();
        // Seven lines: one share per tested address, a heading, then a counts line and a timing
        // line for each address.
        ASSERT_EQ(lines.size(), 7);
        const auto share = [&](int line, const char* address) {
            const auto match =
                QRegularExpression(U("^Проверка %1: (\\d+)%$").arg(U(address))).match(lines[line]);
            EXPECT_TRUE(match.hasMatch()) << lines[line].toStdString();
            return match.captured(1).toInt();
        };
        const int healthy = share(0, "0x10");
        const int flaky = share(1, "0x11");
        // Both controllers must answer at least once. The flaky one can reach at most half its
        // exchanges, since the plant answers it only every second time.
        EXPECT_GE(healthy, 1);
        EXPECT_GE(flaky, 1);
        EXPECT_LE(flaky, 50);
        EXPECT_EQ(lines[2], U("Статистика ответов:"));
        // The "no answer" count is 100 minus the share, with nothing garbled: a share of 48 must
        // read "нет ответа 52".
        EXPECT_EQ(lines[3], U("0x10: нет ответа %1, искажено 0").arg(100 - healthy));
        EXPECT_TRUE(lines[4].startsWith(U("  мин/мед/макс, мс: "))) << lines[4].toStdString();
        EXPECT_EQ(lines[5], U("0x11: нет ответа %1, искажено 0").arg(100 - flaky));
        EXPECT_TRUE(lines[6].startsWith(U("  мин/мед/макс, мс: "))) << lines[6].toStdString();
    }

    // The same controllers as the screenshot program; 0x7F never answers, so the search finds only
    // 0x10 and 0x11.
    PlantsimProcess plant{{QStringLiteral("--controller"), QStringLiteral("0x10"),
                           QStringLiteral("--controller"), QStringLiteral("0x11:fault=every:2"),
                           QStringLiteral("--controller"), QStringLiteral("0x7F:fault=silent")}};
    WindowDriver window;
};

TEST_F(LineProbeAgainstPlant, OpenSearchTestSaveAndClose) {
    // Opened at 9600 bit/s with RTS and DTR on, which the report header must show later.
    ASSERT_TRUE(window.OpenPort(plant.LinkPath(), QStringLiteral("9600"), true, true));
    EXPECT_TRUE(window.Prompts().errors.empty());
    ExpectButtons("Закрыть порт", true, "Поиск", true, "Тест", false, false);
    EXPECT_TRUE(window.MemoLines().isEmpty());

    window.Button("btnSearch").click();
    ExpectButtons("Закрыть порт", false, "Стоп", true, "Тест", false, false);
    // The port button becomes usable again only when the run has ended, so its enabled state
    // serves as the end signal.
    ASSERT_TRUE(lineprobe_test::WaitUntil([&] { return window.Button("btnCom").isEnabled(); }));
    EXPECT_EQ(window.MemoLines(), (QStringList{U("Найдено: 0x10"), U("Найдено: 0x11")}));
    // A finished run resets the progress bar to zero.
    EXPECT_EQ(window.Progress().value(), 0);
    ExpectButtons("Закрыть порт", true, "Поиск", true, "Тест", true, true);

    window.Button("btnTest").click();
    ExpectButtons("Закрыть порт", false, "Поиск", false, "Стоп", true, false);
    // Starting a test clears the search's lines from the list first.
    EXPECT_TRUE(window.MemoLines().isEmpty());
    ASSERT_TRUE(lineprobe_test::WaitUntil([&] { return window.Button("btnCom").isEnabled(); }));
    ExpectTestLines();
    EXPECT_EQ(window.Progress().value(), 0);
    ExpectButtons("Закрыть порт", true, "Поиск", true, "Тест", true, true);
    EXPECT_TRUE(window.Prompts().errors.empty());

    testing_support::TempDir dir;
    const auto reportFile = dir / "report.txt";
    // The recording prompts answer the file chooser with this path instead of asking.
    window.Prompts().reportFile = QString::fromStdString(reportFile.string());
    window.Button("btnReport").click();
    const QString report = QString::fromStdString(testing_support::ReadFileBytes(reportFile));
    // The date comes from the driver's fixed wall clock, so it can be compared exactly.
    EXPECT_TRUE(report.startsWith(U("ДОРВИ - Тест RS-232/485\nДата: 2013-03-05 14:07:09\nПорт: ") +
                                  plant.LinkPath() + U("\nСкорость: 9600 бит/с\nRTS: вкл, DTR: вкл\n\n")))
        << report.toStdString();
    // The report ends with the list's lines joined by newlines, plus a final newline.
    EXPECT_TRUE(report.endsWith(window.MemoLines().join(QLatin1Char('\n')) + QLatin1Char('\n')));

    window.Button("btnCom").click();
    ExpectButtons("Открыть порт", true, "Поиск", false, "Тест", false, false);
    EXPECT_TRUE(window.MemoLines().isEmpty());
    // Closing the port also empties the list.
    EXPECT_FALSE(window.Channel().IsOpen());
}

TEST_F(LineProbeAgainstPlant, PullingTheCableDuringATestEndsItWithAMessageAndTheWindowStaysUsable) {
    ASSERT_TRUE(window.OpenPort(plant.LinkPath(), QStringLiteral("9600")));
    ASSERT_TRUE(window.RunToEnd("btnSearch"));
    ASSERT_TRUE(window.MemoLines().contains(U("Найдено: 0x11")));

    // The flaky controller's fifty time-outs alone take two seconds: the cable goes long before the end.
    window.Button("btnTest").click();
    // Takes the line away for 3 seconds while the test runs. Command returns once the plant has
    // said "ok".
    ASSERT_TRUE(plant.Command(QStringLiteral("unplug 3")));
    ASSERT_TRUE(lineprobe_test::WaitUntil([&] { return window.Button("btnCom").isEnabled(); }));
    // Exactly one error box is shown, with the window caption and a non-empty text.
    ASSERT_EQ(window.Prompts().errors.size(), 1U);
    EXPECT_EQ(window.Prompts().errors[0].caption, U("ДОРВИ - Тест RS-232/485"));
    EXPECT_FALSE(window.Prompts().errors[0].text.isEmpty());
    ASSERT_FALSE(window.MemoLines().isEmpty());
    // The same error text also appears as the list's last line, after the "Ошибка порта: " prefix.
    EXPECT_EQ(window.MemoLines().last(), U("Ошибка порта: ") + window.Prompts().errors[0].text);
    ExpectButtons("Закрыть порт", true, "Поиск", true, "Тест", true, true);

    // Close, wait for the cable, open again and find the controllers once more.
    window.Button("btnCom").click();
    ExpectButtons("Открыть порт", true, "Поиск", false, "Тест", false, false);
    // The plant prints a new "ready" line once the cable is back; the port is reopened only after
    // that.
    ASSERT_TRUE(plant.WaitReady());
    // Reopened at 19200, a different speed from the 9600 of the first run.
    ASSERT_TRUE(window.OpenPort(plant.LinkPath(), QStringLiteral("19200")));
    ASSERT_TRUE(window.RunToEnd("btnSearch"));
    EXPECT_TRUE(window.MemoLines().contains(U("Найдено: 0x10")));
    // No new error box; the count is still the one left by the unplug.
    EXPECT_EQ(window.Prompts().errors.size(), 1U);
}

}  // namespace
