/*
 * Tests DirectPass, which carries one CCommand for a CDevice over CComm to an in-process simulated
 * plant speaking the Direct protocol. It also tests SerialPass, which runs whole polling passes
 * over the zones of a TestHost. The free functions that decode state replies and recognise
 * controller types are tested without a port. DirectLateLineTest makes the controller answer
 * behind the time-out, so each reply is read by the next request.
 */
#include "thermodesk/link/DirectPass.h"

#include <gtest/gtest.h>

#include "plantsim/model/InProcessChannel.h"
#include "tests/support/TestSupport.h"
#include "tests/thermodesk/polling/PassTestSupport.h"
#include "thermodesk/link/SerialPass.h"

namespace {

using namespace thermodesk;
using pass_testing::TestHost;

class DirectPassTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    ErrorLog log{dir / "error.log"};
    plantsim::Plant plant{plantsim::LineProtocol::Direct};
    plantsim::InProcessChannel* channel = nullptr;
    std::unique_ptr<CComm> port;
    TestHost host;
    std::unique_ptr<DirectPass> direct;
    std::unique_ptr<SerialPass> pass;

    void SetUp() override {
        auto owned = std::make_unique<plantsim::InProcessChannel>(plant);
        // The raw pointer is taken before ownership moves into CComm, which then owns the channel.
        channel = owned.get();
        port = std::make_unique<CComm>(std::move(owned), log);
        ASSERT_TRUE(port->ReopenPort());
        // The port is opened before DirectPass and SerialPass are built on it, and the fixture
        // owns both.
        direct = std::make_unique<DirectPass>(*port, host.counter);
        pass = std::make_unique<SerialPass>(*port, *direct, host);
    }

    bool Carry(CDevice& device, std::uint8_t code, std::uint8_t p = 0, std::uint8_t s = 0) {
        return direct->Carry(device, CCommand{code, p, s});
    }

    void RunPasses(int n) {
        // A default stop_token is never stopped, so each Run completes its pass.
        for (int i = 0; i < n; ++i) pass->Run(std::stop_token{});
    }
};

TEST(DirectState, DecodesTheReplyPayload) {
    const std::uint8_t reply[10] = {0x10, 0x40, 0x1F, 0x00, 0x01, 0x00, 0x03, 0x02, 0x20, 0x00};
    const CState s = DecodeDirectState(reply);
    EXPECT_EQ(s.Temperature, 500.0f);
    EXPECT_EQ(s.PhaseTime, 256u);
    EXPECT_EQ(s.Program, 3);
    EXPECT_EQ(s.Step, 2);
    EXPECT_EQ(s.Phase, kPhaseHeating);
    EXPECT_EQ(s.Error, 0);
    EXPECT_EQ(s.Temperature2, 0.0f);
}

TEST(DirectState, RecognisedControllers) {
    EXPECT_TRUE(IsRecognisedDirectController(1, 0x22));
    EXPECT_TRUE(IsRecognisedDirectController(1, 0x23));
    EXPECT_TRUE(IsRecognisedDirectController(1, 0x30));
    EXPECT_FALSE(IsRecognisedDirectController(2, 0x23));
    EXPECT_FALSE(IsRecognisedDirectController(1, 0x24));
}

// With no type or version given, the simulated controller identifies as type 1, version 0x23, with
// 16 programs and 16 steps.
TEST_F(DirectPassTest, IdentifyStoresTypeAndCounts) {
    plant.AddDirectController(0x10);
    auto zone = host.AddZone(0x10);
    EXPECT_TRUE(Carry(*zone, kIdentify));
    EXPECT_EQ(zone->DeviceType.load(), 1);
    EXPECT_EQ(zone->DeviceVersion.load(), 0x23);
    EXPECT_EQ(zone->ProgramCount.load(), 16);
    EXPECT_EQ(zone->StepCount.load(), 16);
}

// Type 2 is not recognised. Identification then counts as no answer: the credit drops from 3 to 0,
// the queue is emptied and one no-answer report is made.
TEST_F(DirectPassTest, UnknownControllerIsTreatedAsNotAnsweringAndReset) {
    plant.AddDirectController(0x10, 2, 0x23);
    auto zone = host.AddZone(0x10);
    zone->SetLinkCredit(3);
    zone->Append(kIdentify, 0, 0);
    zone->Append(kReadState, 0, 0);
    RunPasses(1);
    EXPECT_EQ(zone->LinkCredit(), 0);
    EXPECT_EQ(zone->Queue().Count(), 0);
    EXPECT_EQ(host.noAnswer.size(), 1u);
    // The next pass queues identification again, ahead of the state read.
    RunPasses(1);  // the next routine cycle identifies it again
    EXPECT_EQ(zone->Queue().HighestCode(), kReadState);
    EXPECT_EQ(zone->Queue().At(0)->Code, kIdentify);
}

TEST_F(DirectPassTest, PollingIdentifiesAndReadsEveryControllerAndSkipsTheSilentOne) {
    plant.AddDirectController(0x01);
    plant.AddDirectController(0x02);
    plant.SetTemperature(0x02, 1, 500.0);
    auto a = host.AddZone(0x01);
    auto b = host.AddZone(0x02);
    auto silent = host.AddZone(0x03);
    // Ten passes: the answering zones reach credit 3 and the silent one falls to 0.
    RunPasses(10);
    EXPECT_EQ(a->LinkCredit(), 3);
    EXPECT_EQ(b->LinkCredit(), 3);
    EXPECT_EQ(b->State().Temperature, 500.0f);
    EXPECT_EQ(silent->LinkCredit(), 0);
    EXPECT_GE(host.noAnswer.size(), 1u);
}

TEST_F(DirectPassTest, SectionTalksToItsZonesAddress) {
    plant.AddDirectController(0x21);
    plant.SetTemperature(0x21, 1, 250.0);
    auto zone = host.AddZone(0x21);
    auto section = CDevice::MakeSection(zone);
    // The section's own address is ignored on the line; the request goes to its zone's controller,
    // 0x21.
    section->SetAddress(99);
    EXPECT_TRUE(Carry(*section, kReadState));
    EXPECT_EQ(section->State().Temperature, 250.0f);
}

TEST_F(DirectPassTest, StepsTravelUnchangedBothWays) {
    plant.AddDirectController(0x10);
    plant.SetProgram(0x10, 1, 3, {{800, 10, 5.5}, {100, 0, 0}});
    auto zone = host.AddZone(0x10);
    host.counter.now = 777;
    ASSERT_TRUE(Carry(*zone, kReadStep, 3, 1));
    const StepRecord read = zone->StepRecordAt(3, 1);
    EXPECT_EQ(read.Program, 3);
    EXPECT_EQ(read.Step, 1);
    EXPECT_EQ(read.Setpoint, 800);
    EXPECT_EQ(read.Hold, 10);
    // The rate of 5.5 is stored as 55.
    EXPECT_EQ(read.Rate, 55);
    // The cache stamps the read with the counter's `now`.
    EXPECT_EQ(zone->Cache().ReadTime(3, 1), 777u);

    StepRecord edited = read;
    edited.SetSetpoint(950);
    edited.SetRate(12.34f);
    zone->SetStepRecordAt(3, 1, edited);
    ASSERT_TRUE(Carry(*zone, kWriteStep, 3, 1));
    zone->SetStepRecordAt(3, 1, StepRecord{});
    ASSERT_TRUE(Carry(*zone, kReadStep, 3, 1));
    // The edited record is written, cleared locally and read back, so it has made the full trip
    // through the controller.
    EXPECT_EQ(zone->StepRecordAt(3, 1), edited);
}

TEST_F(DirectPassTest, StartAndStopReachTheController) {
    plant.AddDirectController(0x10);
    plant.SetProgram(0x10, 1, 2, {{900, 30, 10}});
    auto zone = host.AddZone(0x10);
    ASSERT_TRUE(Carry(*zone, kStart, 2, 1));
    ASSERT_TRUE(Carry(*zone, kReadStateAfterStartStop));
    EXPECT_EQ(zone->State().Program, 2);
    EXPECT_NE(zone->State().Phase, kPhaseWaiting);
    ASSERT_TRUE(Carry(*zone, kStop));
    ASSERT_TRUE(Carry(*zone, kReadStateAfterStartStop));
    EXPECT_EQ(zone->State().Phase, kPhaseWaiting);
    // Code 7 is not a command DirectPass carries, so Carry fails.
    EXPECT_FALSE(Carry(*zone, 7));  // no such command
}

TEST_F(DirectPassTest, ControllerAnsweringEverySecondTimeKeepsItsCredit) {
    plant.AddDirectController(0x10);
    plant.SetFault(0x10, {plantsim::FaultKind::EveryNth, 2});
    auto zone = host.AddZone(0x10);
    // Six warm-up passes cover identification before the lowest credit is tracked over 200 passes.
    RunPasses(6);
    int lowest = 99;
    for (int i = 0; i < 200; ++i) {
        RunPasses(1);
        lowest = std::min(lowest, zone->LinkCredit());
    }
    EXPECT_GE(lowest, 2);
    EXPECT_TRUE(host.noAnswer.size() <= 2u);  // only while it was being identified
}

TEST_F(DirectPassTest, RepliesThatFailAFrameCheckAreFailures) {
    plant.AddDirectController(0x10);
    auto zone = host.AddZone(0x10);
    for (auto kind : {plantsim::FaultKind::BadChecksum, plantsim::FaultKind::BadLength,
                      plantsim::FaultKind::Echo, plantsim::FaultKind::Late, plantsim::FaultKind::Silent}) {
        plant.SetFault(0x10, {kind, 0});
        EXPECT_FALSE(Carry(*zone, kReadState)) << static_cast<int>(kind);
    }
    plant.SetFault(0x10, {});
    EXPECT_TRUE(Carry(*zone, kReadState));  // the late reply was purged before this request
}

// A controller that answers just after the read time-out: each reply is read by the next request.
class DirectLateLineTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    ErrorLog log{dir / "error.log"};
    plantsim::Plant plant{plantsim::LineProtocol::Direct};
    std::unique_ptr<CComm> port;
    TestHost host;
    std::unique_ptr<DirectPass> direct;

    void SetUp() override {
        plant.AddDirectController(0x10);
        plant.SetProgram(0x10, 1, 5, {{900, 30, 10}});
        plant.SetTemperature(0x10, 1, 650.0);
        plant.SetFault(0x10, {plantsim::FaultKind::Behind});
        port = std::make_unique<CComm>(std::make_unique<plantsim::InProcessChannel>(plant), log,
                                       std::chrono::milliseconds(0));
        ASSERT_TRUE(port->ReopenPort());
        direct = std::make_unique<DirectPass>(*port, host.counter);
    }
};

// Each case uses a fresh zone. The `before` command fails because its reply comes late. The next
// command then reads that stale reply, which has the same length but belongs to another command,
// so it is rejected and no type or version is stored.
TEST_F(DirectLateLineTest, TheReplyToAnotherCommandOfTheSameLengthIsAFailureAndStoresNothing) {
    const struct {
        const char* name;
        CCommand before, command;
    } cases[] = {
        {"start answered by an identify", {kIdentify, 0, 0}, {kStart, 5, 1}},
        {"step write answered by an identify", {kIdentify, 0, 0}, {kWriteStep, 5, 1}},
        {"identify answered by a start", {kStart, 5, 1}, {kIdentify, 0, 0}},
        {"identify answered by a step write", {kWriteStep, 5, 1}, {kIdentify, 0, 0}},
    };
    for (const auto& c : cases) {
        auto zone = host.AddZone(0x10);
        EXPECT_FALSE(direct->Carry(*zone, c.before)) << c.name << ": its reply is still on its way";
        EXPECT_FALSE(direct->Carry(*zone, c.command)) << c.name;
        EXPECT_EQ(zone->DeviceType.load(), 0) << c.name;
        EXPECT_EQ(zone->DeviceVersion.load(), 0) << c.name;
    }
}

// The first read fails. The second receives the late reply to the first, which is the same
// command, so the reply is accepted and its temperature of 650 is stored.
TEST_F(DirectLateLineTest, TheLateReplyToTheSameCommandIsTheControllersAnswer) {
    auto zone = host.AddZone(0x10);
    EXPECT_FALSE(direct->Carry(*zone, {kReadState, 0, 0}));
    ASSERT_TRUE(direct->Carry(*zone, {kReadState, 0, 0}));
    EXPECT_EQ(zone->State().Temperature, 650.0f);
}

}  // namespace
