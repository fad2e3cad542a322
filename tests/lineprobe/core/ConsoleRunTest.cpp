/*
 * Runs RunConsole against a FakeBus where 0x10 always answers, 0x11 answers every second request
 * and 0x7F stays silent, at rate entry 9 (57600 bit/s). The tests check exit codes and how output
 * is split: results go to out, while progress, notes and errors go to err. Each test sets search,
 * test, RTS or liveProgress on options before calling Run.
 */
#include "lineprobe/core/ConsoleRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "lineprobe/core/Texts.h"
#include "tests/lineprobe/core/FakeBus.h"

namespace {

using lineprobe::ConsoleOptions;
using lineprobe::RunConsole;
using lineprobe_test::Behaviour;
using lineprobe_test::FakeBus;
using lineprobe_test::FakeReplyClock;

class ConsoleRun : public ::testing::Test {
  protected:
    ConsoleRun() {
        bus.Add(0x10);
        bus.Add(0x11, Behaviour::EveryNth, 2);
        bus.Add(0x7F, Behaviour::Silent);
        options.port = "/tmp/sim/ttyLINE";
        options.rateIndex = 9;
    }
    int Run() { return RunConsole(options, bus, clock, out, err); }

    FakeReplyClock clock;
    FakeBus bus{&clock};
    ConsoleOptions options;
    std::ostringstream out;
    std::ostringstream err;
};

// With neither search nor test set, the port is only opened and closed again with exit 0, and the
// note gives the speed from the rate table.
TEST_F(ConsoleRun, OpeningAloneChecksThePortAndSaysWhatToAdd) {
    options.rts = true;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(
        err.str(),
        "Порт /tmp/sim/ttyLINE открыт на 57600 бит/с. Добавьте --search, чтобы найти регуляторы, или --test, "
        "чтобы найти и проверить их.\n");
    EXPECT_EQ(bus.opens, 1);
    EXPECT_EQ(bus.BaudRate(), 57600U);
    EXPECT_EQ(bus.ReadTimeout(), std::chrono::milliseconds(10));
    EXPECT_EQ(bus.rts, true);
    EXPECT_EQ(bus.dtr, false);
    EXPECT_FALSE(bus.IsOpen());
}

// A bus whose only controller is silent finds nothing, so both search and test return 0 and print
// only the nothing-found text on err. Both streams are cleared before each pass.
TEST_F(ConsoleRun, ASearchOrTestThatFindsNothingSaysSo) {
    FakeBus silent{&clock};
    silent.Add(0x20, Behaviour::Silent);
    for (const bool test : {false, true}) {
        out.str("");
        err.str("");
        options.search = !test;
        options.test = test;
        EXPECT_EQ(RunConsole(options, silent, clock, out, err), 0);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), std::string(lineprobe::kNothingFoundText) + "\n");
    }
}

// With liveProgress set, each progress line starts with a carriage return and ends with the
// erase-to-end-of-line sequence. A final \r\033[K wipes the last one, and out never receives a
// carriage return.
TEST_F(ConsoleRun, OnATerminalTheProgressLineIsRewrittenAndWipedBeforeEachResult) {
    options.test = true;
    options.liveProgress = true;
    EXPECT_EQ(Run(), 0);
    const std::string progress = err.str();
    EXPECT_NE(progress.find("\rПоиск: адрес 0x00 из 0x7F\033[K"), std::string::npos);
    EXPECT_NE(progress.find("\rПоиск: адрес 0x7F из 0x7F\033[K"), std::string::npos);
    EXPECT_NE(progress.find("\rПроверка: обмен 100 из 100\033[K"), std::string::npos);
    EXPECT_EQ(progress.substr(progress.size() - 4), "\r\033[K")
        << "the last progress line stays on the screen";
    EXPECT_EQ(out.str().find('\r'), std::string::npos) << "results carry no progress";
}

TEST_F(ConsoleRun, SearchPrintsTheFoundLines) {
    options.search = true;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(out.str(), "Найдено: 0x10\nНайдено: 0x11\n");
}

// Reply times read 1.0 ms because each fake controller's default replyTime is 1000 us, which the
// fake clock adds on every whole read.
TEST_F(ConsoleRun, TestSearchesFirstThenPrintsTheTestLinesAndStatistics) {
    options.test = true;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(out.str(),
              "Найдено: 0x10\nНайдено: 0x11\n"
              "Проверка 0x10: 100%\nПроверка 0x11: 50%\n"
              "Статистика ответов:\n"
              "0x10: нет ответа 0, искажено 0\n"
              "  мин/мед/макс, мс: 1.0/1.0/1.0\n"
              "0x11: нет ответа 50, искажено 0\n"
              "  мин/мед/макс, мс: 1.0/1.0/1.0\n");
}

// ENOENT selects the hint that points at /dev/serial/by-id, and the exit code is 1.
TEST_F(ConsoleRun, APortThatCannotBeOpenedSaysSoOnStandardError) {
    bus.openError = "/tmp/sim/ttyLINE: нет такого файла или устройства (ENOENT)";
    bus.openErrno = ENOENT;
    options.search = true;
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(
        err.str(),
        "Ошибка при инициализации COM-порта\n/tmp/sim/ttyLINE: нет такого файла или устройства (ENOENT) "
        "(нет такого устройства: см. /dev/serial/by-id)\n");
}

// A read fault during the run gives exit code 3. The message goes to err, the memo line goes to
// out, and the port is closed afterwards.
TEST_F(ConsoleRun, APortFaultDuringTheRunIsItsOwnExitCode) {
    options.test = true;
    bus.readFailsAtExchange = 300;
    EXPECT_EQ(Run(), 3);
    EXPECT_EQ(err.str(), "чтение: устройство отключено\n");
    EXPECT_NE(out.str().find("Ошибка порта: чтение: устройство отключено\n"), std::string::npos);
    EXPECT_FALSE(bus.IsOpen());
}

}  // namespace
