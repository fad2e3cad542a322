/*
 * Runs SearchBus and TestFound against a fake bus driven by a fake reply clock, while a listener
 * records the lines and progress they report. In the fixture, 0x10 always answers, 0x11 answers
 * every second request and 0x7F never answers. The search covers 128 addresses, and the test sends
 * a hundred requests to each found address and then prints the statistics. A stop request ends a
 * run as Cancelled and a port fault ends it as PortFault.
 */
#include "lineprobe/core/BusProbe.h"

#include <gtest/gtest.h>

#include "tests/lineprobe/core/FakeBus.h"
#include "tests/lineprobe/core/RecordingListener.h"

namespace {

using namespace std::chrono_literals;
using lineprobe::FoundSet;
using lineprobe::RunEnd;
using lineprobe::SearchBus;
using lineprobe::TestFound;
using lineprobe_test::Behaviour;
using lineprobe_test::FakeBus;
using lineprobe_test::FakeReplyClock;
using lineprobe_test::RecordingListener;
using Lines = std::vector<std::string>;

class BusProbe : public ::testing::Test {
  protected:
    BusProbe() {
        bus.SetReadTimeout(20ms);
        bus.Open();
        bus.Add(0x10);
        // Answering every second request makes 0x11 need two tries in the search and score 50 of
        // 100 in the test.
        bus.Add(0x11, Behaviour::EveryNth, 2);
        bus.Add(0x7F, Behaviour::Silent);
    }
    // Builds the found-address bitset from a list of addresses.
    FoundSet Found(std::initializer_list<int> addresses) {
        FoundSet found;
        for (int a : addresses) found.set(static_cast<std::size_t>(a));
        return found;
    }
    FakeReplyClock clock;
    // The bus is given the clock's address, and members are built in declaration order, so the
    // clock has to be declared above the bus.
    FakeBus bus{&clock};
    RecordingListener listener;
};

TEST_F(BusProbe, SearchFindsExactlyTheAnsweringAddressesInOrder) {
    const auto outcome = SearchBus(bus, {}, listener);
    EXPECT_EQ(outcome.end, RunEnd::Completed);
    EXPECT_EQ(outcome.found, Found({0x10, 0x11}));
    EXPECT_EQ(listener.lines, (Lines{"Найдено: 0x10", "Найдено: 0x11"}));
    // Answering at once costs one try, the flaky one two, everything else two time-outs.
    EXPECT_EQ(bus.exchanges, 1 + 2 + 126 * 2);
    EXPECT_EQ(bus.controllers[0x11].requests, 2);
    EXPECT_EQ(bus.controllers[0x7F].requests, 2);
}

TEST_F(BusProbe, SearchProgressRunsOverTheAddressesAndReturnsToZero) {
    SearchBus(bus, {}, listener);
    // The 130 entries are one opening (0, 128), one entry for each of the 128 addresses, and a
    // final return to zero.
    ASSERT_EQ(listener.progress.size(), 130U);
    EXPECT_EQ(listener.progress.front(), std::make_pair(0, 128));
    for (int a = 0; a < 128; ++a)
        EXPECT_EQ(listener.progress[static_cast<std::size_t>(a) + 1], std::make_pair(a, 128));
    EXPECT_EQ(listener.progress.back(), std::make_pair(0, 128));
}

TEST_F(BusProbe, TestCountsGoodAnswersOutOfAHundredThenTheStatistics) {
    bus.controllers[0x10].replyTime = 1500us;
    // The test sends exactly 100 requests per address, so two addresses take 200 exchanges with no
    // retries. The statistics only follow once every address has its percentage line.
    const auto outcome = TestFound(bus, Found({0x10, 0x11}), {}, listener, clock);
    EXPECT_EQ(outcome.end, RunEnd::Completed);
    EXPECT_EQ(listener.lines, (Lines{
                                  "Проверка 0x10: 100%",
                                  "Проверка 0x11: 50%",
                                  "Статистика ответов:",
                                  "0x10: нет ответа 0, искажено 0",
                                  "  мин/мед/макс, мс: 1.5/1.5/1.5",
                                  "0x11: нет ответа 50, искажено 0",
                                  "  мин/мед/макс, мс: 1.0/1.0/1.0",
                              }));
    EXPECT_EQ(bus.exchanges, 200);
}

TEST_F(BusProbe, TestCountsRejectedFramesApartFromTimeOuts) {
    // A frame with a bad checksum counts as garbled, not as a time-out, yet both 0x30 and 0x7F
    // still score 0%.
    bus.Add(0x30, Behaviour::BadChecksum);
    TestFound(bus, Found({0x30, 0x7F}), {}, listener, clock);
    EXPECT_EQ(listener.lines, (Lines{
                                  "Проверка 0x30: 0%",
                                  "Проверка 0x7F: 0%",
                                  "Статистика ответов:",
                                  "0x30: нет ответа 0, искажено 100",
                                  "  мин/мед/макс, мс: -",
                                  "0x7F: нет ответа 100, искажено 0",
                                  "  мин/мед/макс, мс: -",
                              }));
}

TEST_F(BusProbe, TestProgressRestartsForEachAddress) {
    TestFound(bus, Found({0x10}), {}, listener, clock);
    // The 102 entries are the opening (0, 100), steps 0 through 99 for the single address, and the
    // final reset.
    ASSERT_EQ(listener.progress.size(), 102U);
    EXPECT_EQ(listener.progress.front(), std::make_pair(0, 100));
    EXPECT_EQ(listener.progress[100], std::make_pair(99, 100));
    EXPECT_EQ(listener.progress.back(), std::make_pair(0, 100));
}

// The stop is requested from inside the line callback, right after the first find. The search
// still reports the cancellation and resets its progress to zero.
TEST_F(BusProbe, AStopEndsTheSearchKeepingWhatWasFound) {
    std::stop_source stop;
    listener.onLine = [&](const std::string& line) {
        if (line == "Найдено: 0x10") stop.request_stop();
    };
    const auto outcome = SearchBus(bus, stop.get_token(), listener);
    EXPECT_EQ(outcome.end, RunEnd::Cancelled);
    EXPECT_EQ(outcome.found, Found({0x10}));
    EXPECT_EQ(listener.lines, (Lines{"Найдено: 0x10", "Прервано оператором"}));
    EXPECT_EQ(listener.progress.back(), std::make_pair(0, 128));
}

// Stopping right after 0x10's line means 0x11 never gets a single exchange, hence exactly 100. The
// statistics cover only the address that finished.
TEST_F(BusProbe, AStopEndsTheTestWithoutALineForTheAddressCutShort) {
    std::stop_source stop;
    listener.onLine = [&](const std::string& line) {
        if (line == "Проверка 0x10: 100%") stop.request_stop();
    };
    const auto outcome = TestFound(bus, Found({0x10, 0x11}), stop.get_token(), listener, clock);
    EXPECT_EQ(outcome.end, RunEnd::Cancelled);
    EXPECT_EQ(listener.lines,
              (Lines{"Проверка 0x10: 100%", "Статистика ответов:", "0x10: нет ответа 0, искажено 0",
                     "  мин/мед/макс, мс: 1.0/1.0/1.0", "Прервано оператором"}));
    EXPECT_EQ(bus.exchanges, 100);
}

TEST_F(BusProbe, APortFaultEndsTheSearchWithTheSystemsMessage) {
    // The bus's error text is reported behind a port-error prefix, and the addresses found before
    // the fault are kept.
    bus.readFailsAtExchange = 40;  // after 0x10 and 0x11 were found
    const auto outcome = SearchBus(bus, {}, listener);
    EXPECT_EQ(outcome.end, RunEnd::PortFault);
    EXPECT_EQ(outcome.portError, "чтение: устройство отключено");
    EXPECT_EQ(outcome.found, Found({0x10, 0x11}));
    EXPECT_EQ(listener.lines,
              (Lines{"Найдено: 0x10", "Найдено: 0x11", "Ошибка порта: чтение: устройство отключено"}));
}

TEST_F(BusProbe, APortFaultEndsTheTestAfterTheAddressesCompleted) {
    // Exchange 150 falls within 0x11's hundred, so 0x11 gets no percentage line, and the run ends
    // after five lines.
    bus.writeFailsAtExchange = 150;
    const auto outcome = TestFound(bus, Found({0x10, 0x11}), {}, listener, clock);
    EXPECT_EQ(outcome.end, RunEnd::PortFault);
    EXPECT_EQ(outcome.portError, "запись: устройство отключено");
    EXPECT_EQ(listener.lines.front(), "Проверка 0x10: 100%");
    EXPECT_EQ(listener.lines.back(), "Ошибка порта: запись: устройство отключено");
    EXPECT_EQ(listener.lines.size(), 5U);
}

TEST_F(BusProbe, NothingFoundNothingTested) {
    // An empty set sends nothing and prints nothing, not even the statistics heading, and still
    // counts as completed.
    const auto outcome = TestFound(bus, FoundSet{}, {}, listener, clock);
    EXPECT_EQ(outcome.end, RunEnd::Completed);
    EXPECT_TRUE(listener.lines.empty());
    EXPECT_EQ(bus.exchanges, 0);
}

}  // namespace
