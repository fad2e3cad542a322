/*
 * Tests SerialPass's scheduling, credit and polling rules over a ScriptedCarrier, which answers
 * each command from a script and records it, so no register traffic takes place. Each Run is one
 * pass. As the outcomes show, a pass either exchanges one queued command, queues routine polling
 * commands, or finds nothing to do.
 */
#include "thermodesk/link/SerialPass.h"

#include <gtest/gtest.h>

#include <deque>

#include "common/text/Cp1251.h"
#include "plantsim/model/InProcessChannel.h"
#include "tests/support/TestSupport.h"
#include "tests/thermodesk/polling/PassTestSupport.h"

namespace {

using namespace thermodesk;
using pass_testing::TestHost;

// Serves commands as scripted (default: success) and records what it was asked to do.
class ScriptedCarrier final : public CommandCarrier {
  public:
    // Consumed front first; once it is empty, every command succeeds.
    std::deque<bool> results;
    // Device and command of each call, in call order.
    std::vector<std::pair<CDevice*, CCommand>> served;

    bool Carry(CDevice& device, const CCommand& command) override {
        served.emplace_back(&device, command);
        if (results.empty()) return true;
        const bool result = results.front();
        results.pop_front();
        return result;
    }
};

std::vector<CCommand> QueueOf(const CDevice& device) {
    return device.Queue().Snapshot();
}

class SerialPassTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    ErrorLog log{dir / "error.log"};
    // The port is real, but commands never reach it: the carrier answers them.
    plantsim::Plant plant{plantsim::LineProtocol::Direct};
    CComm port{std::make_unique<plantsim::InProcessChannel>(plant), log};
    TestHost host;
    ScriptedCarrier carrier;
    SerialPass pass{port, carrier, host};

    // A stop token that is never requested lets the pass run its full course.
    PassOutcome Run() { return pass.Run(std::stop_token{}); }
};

TEST_F(SerialPassTest, HigherCodeFirstThenIndexZeroWinsATie) {
    auto first = host.AddZone(1);
    auto second = host.AddZone(2);
    first->Append(kReadState, 0, 0);
    second->Append(kReadStep, 1, 1);
    second->Append(kReadState, 0, 0);

    // Second's head, kReadStep, outranks first's kReadState, and only that head is served.
    EXPECT_EQ(Run(), PassOutcome::Exchanged);
    ASSERT_EQ(carrier.served.size(), 1u);
    EXPECT_EQ(carrier.served[0].first, second.get());
    EXPECT_EQ(QueueOf(*second), (std::vector<CCommand>{{kReadState, 0, 0}}));

    // Now both heads are kReadState; the tie goes to the device at index 0.
    Run();
    EXPECT_EQ(carrier.served[1].first, first.get());
}

TEST_F(SerialPassTest, AmongEqualsAboveIndexZeroTheHighestIndexWins) {
    auto a = host.AddZone(1);
    auto b = host.AddZone(2);
    auto c = host.AddZone(3);
    a->Append(kReadState, 0, 0);
    b->Append(kStart, 1, 1);
    c->Append(kStart, 1, 1);
    Run();
    // b and c tie on kStart above index 0, and c, the later one, wins.
    EXPECT_EQ(carrier.served.at(0).first, c.get());
}

TEST_F(SerialPassTest, SuccessRemovesTheCommandAndRefillsTheCredit) {
    auto zone = host.AddZone(1);
    zone->Append(kReadState, 0, 0);
    zone->Append(kReadState, 0, 0);
    Run();
    // Success refills the credit to 3 and removes only the served command.
    EXPECT_EQ(zone->LinkCredit(), 3);
    EXPECT_EQ(zone->Queue().Count(), 1);
    EXPECT_EQ(pass.Exchanges(), 1u);
    EXPECT_EQ(pass.FailedExchanges(), 0u);
}

TEST_F(SerialPassTest, FailuresCountDownAndTheThirdResetsTheDevice) {
    auto zone = host.AddZone(1);
    // Credit 3 and five graph samples let the test see what the reset clears.
    zone->SetLinkCredit(3);
    CState last;
    last.Temperature = 500;
    zone->SetState(last);
    for (int i = 0; i < 5; ++i) zone->Graph().SampleGraph(last);
    zone->Append(kReadState, 0, 0);
    zone->Append(kReadStep, 1, 2);
    carrier.results = {false, false, false};

    Run();
    Run();
    // Each of the two failures costs one credit and leaves the state, the queue and its head as
    // they were.
    EXPECT_EQ(zone->LinkCredit(), 1);
    EXPECT_EQ(zone->State(), last);  // kept through two failures
    EXPECT_EQ(zone->Queue().Count(), 2);
    EXPECT_EQ(carrier.served[0].second, carrier.served[1].second);  // the same head again
    EXPECT_TRUE(host.noAnswer.empty());

    // The third failure reaches credit 0 and resets the device: state, queue and graph history are
    // cleared, and the device is reported once.
    Run();
    EXPECT_EQ(zone->LinkCredit(), 0);
    EXPECT_EQ(zone->State(), CState{});
    EXPECT_EQ(zone->Queue().Count(), 0);
    EXPECT_EQ(zone->Graph().DeviceHistory().count, 0);
    EXPECT_EQ(host.noAnswer, (std::vector<CDevice*>{zone.get()}));
    EXPECT_EQ(pass.FailedExchanges(), 3u);
}

TEST_F(SerialPassTest, TheResetEndsAnOpenProtocolWithTheNoAnswerRow) {
    testing_support::FixedWallClock clock;
    auto zone = host.AddZone(0x10, clock);
    zone->Protocol().SetPrtclDir(dir.Path().string() + "/");
    zone->WorkZone.store(1);
    // With credit 1, the single scripted failure resets the device.
    zone->SetLinkCredit(1);
    CState running;
    running.Phase = kPhaseHeating;
    zone->SetState(running);
    // A heating state makes the tick open a protocol file.
    zone->LogProtocolTick();
    ASSERT_EQ(zone->Protocol().FileName(), "1010-2013-03-05-14-07-09.csv");
    zone->Append(kReadState, 0, 0);
    carrier.results = {false};

    Run();
    // The reset writes the no-answer row, in CP1251, as the file's last line and then closes the
    // file.
    EXPECT_EQ(zone->Protocol().FileName(), "");
    const std::string bytes = testing_support::ReadFileBytes(dir / "1010-2013-03-05-14-07-09.csv");
    const std::string noAnswer =
        text::Utf8ToCp1251("05.03.2013 14:07:09;;;\"  ------  --  -- НЕТ ОТВЕТА --------  ------\"\r\n");
    ASSERT_GE(bytes.size(), noAnswer.size());
    EXPECT_EQ(bytes.substr(bytes.size() - noAnswer.size()), noAnswer);

    zone->LogProtocolTick();  // not answering: no tick reaches the writer, so no new file
    EXPECT_EQ(zone->Protocol().FileName(), "");
}

TEST_F(SerialPassTest, RoutinePollingQueuesIdentifyForSilentAndStateForAnsweringDevices) {
    auto silent = host.AddZone(1);
    auto answering = host.AddZone(2);
    auto disabled = host.AddZone(3);
    // Credit 0 counts as silent, so that device gets identify before the state read; a disabled
    // device gets no routine commands.
    answering->SetLinkCredit(2);
    disabled->Enabled.store(false);

    EXPECT_EQ(Run(), PassOutcome::Queued);
    EXPECT_TRUE(carrier.served.empty());  // queuing exchanges nothing
    EXPECT_EQ(QueueOf(*silent), (std::vector<CCommand>{{kIdentify, 0, 0}, {kReadState, 0, 0}}));
    EXPECT_EQ(QueueOf(*answering), (std::vector<CCommand>{{kReadState, 0, 0}}));
    EXPECT_TRUE(QueueOf(*disabled).empty());
}

TEST_F(SerialPassTest, NothingToDoIsIdle) {
    EXPECT_EQ(Run(), PassOutcome::Idle);  // no device
    auto zone = host.AddZone(1);
    zone->Enabled.store(false);
    // A disabled device alone is idle too, and nothing is queued for it.
    EXPECT_EQ(Run(), PassOutcome::Idle);
    EXPECT_TRUE(QueueOf(*zone).empty());
    EXPECT_TRUE(carrier.served.empty());
}

TEST_F(SerialPassTest, DisabledDeviceStillServesItsQueuedCommands) {
    auto zone = host.AddZone(1);
    zone->Enabled.store(false);
    zone->Append(kStop, 0, 0);
    // Disabling stops routine polling only; queued commands are still exchanged.
    EXPECT_EQ(Run(), PassOutcome::Exchanged);
    EXPECT_EQ(carrier.served.size(), 1u);
}

TEST_F(SerialPassTest, StaleVisibleStepsOfTheSelectedProgramAreReRead) {
    auto zone = host.AddZone(1);
    zone->SetLinkCredit(3);
    host.selected = zone.get();
    // The selected zone shows program 7, rows 2 to 4.
    host.shown = {7, 2, 4};
    host.counter.now = 100000;
    zone->StampStep(7, 2, 100000 - 8000);  // 8 s > 7.5 s: re-read
    zone->StampStep(7, 3, 100000 - 7000);  // 7 s: still valid
    zone->StampStep(7, 4, 100000 - 7999);  // 7 whole seconds: still valid
    zone->StampStep(7, 5, 0);              // stale but not visible

    // A stale shown step is queued as kReadStep ahead of the state read; ages count in whole
    // seconds, so 7999 ms is 7 s and not stale, while 8000 ms is.
    Run();
    EXPECT_EQ(QueueOf(*zone), (std::vector<CCommand>{{kReadStep, 7, 2}, {kReadState, 0, 0}}));
}

TEST_F(SerialPassTest, TheSelectedZonesRunningStepsAreReadAFewAtATimeUpToTheEnd) {
    auto zone = host.AddZone(1);
    zone->StepCount.store(16);
    CState running;
    running.Program = 3;
    running.Step = 2;
    running.Phase = kPhaseHold;
    zone->SetState(running);
    zone->SetLinkCredit(3);
    host.selected = zone.get();
    host.shown = {3, 1, 3};  // step 3 is a shown row: queued once
    host.counter.now = 100000;
    zone->SetStepRecordAt(3, 2, StepRecord{3, 2, 800, 30, 50});
    zone->StampStep(3, 2, 100000 - 1000);  // fresh
    // Shown rows come first (3,1 and 3,3); then come the running program's steps after the fresh
    // step 2, up to 3,6, with 3,3 not queued twice.
    Run();
    EXPECT_EQ(QueueOf(*zone), (std::vector<CCommand>{{kReadStep, 3, 1},
                                                     {kReadStep, 3, 3},
                                                     {kReadStep, 3, 4},
                                                     {kReadStep, 3, 5},
                                                     {kReadStep, 3, 6},
                                                     {kReadState, 0, 0}}));

    zone->Queue().Clear();
    for (int step = 3; step <= 6; ++step) zone->StampStep(3, step, 100000);  // step 3 read and empty: the end
    zone->StampStep(3, 2, 0);
    host.shown = {1, 1, 3};
    // Only the stale running step 3,2 is queued after program 1's shown rows; nothing past step 3
    // is queued.
    Run();
    EXPECT_EQ(
        QueueOf(*zone),
        (std::vector<CCommand>{
            {kReadStep, 1, 1}, {kReadStep, 1, 2}, {kReadStep, 1, 3}, {kReadStep, 3, 2}, {kReadState, 0, 0}}));
}

TEST_F(SerialPassTest, StepReadsStayWithinTheCache) {
    auto zone = host.AddZone(1);
    zone->SetLinkCredit(3);
    host.selected = zone.get();
    host.shown = {101, 0, 200};  // a program row beyond the cache queues no step read
    Run();
    EXPECT_EQ(QueueOf(*zone), (std::vector<CCommand>{{kReadState, 0, 0}}));

    zone->Queue().Clear();
    // Of rows 98 to 200 of program 100, only 98 and 99 are queued: reads stop at the end of the
    // cache.
    host.shown = {100, 98, 200};
    host.counter.now = 60000;  // never-read steps are a minute old
    Run();
    EXPECT_EQ(QueueOf(*zone),
              (std::vector<CCommand>{{kReadStep, 100, 98}, {kReadStep, 100, 99}, {kReadState, 0, 0}}));
}

TEST_F(SerialPassTest, ABrokenPortZeroesEveryCreditBeforeThePass) {
    auto zone = host.AddZone(1);
    zone->SetLinkCredit(3);
    auto channel = std::make_unique<plantsim::InProcessChannel>(plant);
    auto& cable = *channel;
    CComm brokenPort(std::move(channel), log);
    SerialPass brokenPass(brokenPort, carrier, host);
    // Unplugging makes the next send fail, which marks the link dead.
    cable.SetUnplugged(true);
    std::uint8_t buffer[8] = {0};
    EXPECT_FALSE(SendFrame(brokenPort, 1, buffer, 1));
    ASSERT_FALSE(brokenPort.LinkAlive());

    std::stop_source stop;
    stop.request_stop();  // cut the 2 s pause after the failed reopen short
    brokenPass.Run(stop.get_token());
    // Seeing the dead link, the pass zeroes the credit even though the stop cut it short.
    EXPECT_EQ(zone->LinkCredit(), 0);
}

}  // namespace
