/*
 * Drives OpcPass and OpcDriver against the simulated server. OpcPassTest builds a host with one
 * Furnace1 zone (attempts 3, station id 37), initialises the client for both systems and records
 * rests and heartbeats. Each test subscribes, queues commands and runs single passes, then
 * inspects server writes, queues, link credit and device state. OpcDriverTest runs the driver's
 * thread pass with a settable clock to check init retries, status timing and reconnection.
 */
#include "thermodesk/opc/OpcPass.h"

#include <bit>

#include <gmock/gmock.h>

#include "tests/thermodesk/opc/OpcClientFixture.h"
#include "tests/thermodesk/polling/PassTestSupport.h"
#include "thermodesk/opc/OpcDriver.h"

namespace opc_testing {
namespace {

using namespace thermodesk;
using namespace thermodesk::opc;
using plantsim::opcua::TagValue;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The pass writes its station id here to claim the controller before a command and 0 afterwards to
// release it. A value from another station blocks commands.
constexpr char kOwner[] = "Furnace1/00_DEV_SystemTag";

class OpcPassTest : public OpcClientFixture {
  protected:
    OpcPassTest() {
        host.attempts = 3;
        zone = AddDevice(1, 0);
        EXPECT_TRUE(InitWith({"Furnace1", "Furnace2"}));
        // Clearing the calls made by Init leaves each test only its own requests to count.
        server->calls.clear();
    }

    std::shared_ptr<CDevice> AddDevice(std::uint8_t workZone, std::uint8_t section,
                                       const std::string& system = "Furnace1") {
        // Every device added here is a zone on the same controller and starts with full credit
        // (attempts, 3), so it counts as answering until a test lowers it.
        auto device = host.AddZone(0x20);
        device->WorkZone.store(workZone);
        device->HeatSection.store(section);
        device->SystemOPC.Set(system);
        device->SetLinkCredit(host.attempts);
        return device;
    }

    // A stop token with no source can never be stopped, so the pass runs to its end.
    PassOutcome RunOnce() { return pass.Run(std::stop_token{}); }

    // Writes straight into the server's tag store, as if the station with that id held the claim.
    void SetOwner(std::uint16_t owner) { ASSERT_TRUE(server->Tags().Write(kOwner, TagValue::U16(owner))); }

    std::vector<std::string> Writes(const std::string& tag) const {
        return server->WritesOf("Furnace1/" + tag);
    }

    pass_testing::TestHost host;
    std::shared_ptr<CDevice> zone;
    // This pass's station id, written to the owner tag as its claim.
    std::atomic<std::int32_t> stationId{37};
    LockedString alertText;
    std::vector<std::chrono::milliseconds> rests;
    int beats = 0;
    // The hooks record each rest instead of sleeping and count heartbeats. The report is the
    // fixture's, so its log lines land in logLines.
    OpcPass pass{
        *client, host, stationId, alertText,
        OpcPassHooks{[this](std::chrono::milliseconds pause, std::stop_token) { rests.push_back(pause); },
                     [this] { ++beats; }, &report}};
};

// The switched-off Furnace2 device adds nothing, so only Furnace1's 41 items are added, in
// canonical order.
TEST_F(OpcPassTest, SubscribesEnabledDevicesInCanonicalOrder) {
    auto off = AddDevice(1, 0, "Furnace2");
    off->Enabled.store(false);
    pass.SubscribeAll();
    const auto items = server->GroupItems();
    ASSERT_EQ(items.size(), 41U);
    EXPECT_EQ(items.front(), "Furnace1/00_DEV_SystemTag");
    EXPECT_EQ(items[9], "Furnace1/1E_WRK_StateText");
    EXPECT_EQ(items.back(), "Furnace1/DA_HTR8_SectTempB");
    // Added active in one request; the switched-off device's items are not in the group at all.
    EXPECT_EQ(server->addRequests, 1);
    EXPECT_EQ(std::count_if(server->calls.begin(), server->calls.end(),
                            [](const std::string& call) { return call.rfind("active ", 0) == 0; }),
              0);
}

// Two Furnace1 zones and one Furnace2 zone give 82 items in one request, since devices of one
// system share its items. Disabling zone 1 keeps 82 because zone 2 still reads them, and disabling
// zone 2 as well drops to 41. Re-enabling zone 1 costs a second add request.
TEST_F(OpcPassTest, DevicesOfOneSystemShareItsItemsUntilTheLastLeaves) {
    auto second = AddDevice(2, 0);
    auto other = AddDevice(1, 0, "Furnace2");
    pass.SubscribeAll();
    EXPECT_EQ(server->GroupItems().size(), 82U);
    EXPECT_EQ(server->addRequests, 1);
    // Each step: a routine pass (every queue empty) sees the change.
    const std::pair<std::shared_ptr<CDevice>, bool> steps[] = {{zone, false}, {second, false}, {zone, true}};
    const std::size_t items[] = {82, 41, 82};  // the second zone still reads them; then nobody; then zone 1
    for (std::size_t n = 0; n < std::size(steps); ++n) {
        steps[n].first->Enabled.store(steps[n].second);
        for (const auto& device : host.devices.Snapshot()) device->Queue().Clear();
        EXPECT_EQ(RunOnce(), PassOutcome::Queued);
        EXPECT_EQ(server->GroupItems().size(), items[n]) << n;
    }
    EXPECT_EQ(server->addRequests, 2);
}

// host.shown {3, 1, 2} gives reads of program 3, steps 1 and 2, which are stale with the counter
// at 100000. They are queued ahead of the state read, and the single device rests once.
TEST_F(OpcPassTest, RoutinePassQueuesReadStateAndStaleStepsThenRests) {
    pass.SubscribeAll();
    host.selected = zone.get();
    host.shown = {3, 1, 2};
    host.counter.now = 100000;
    EXPECT_EQ(RunOnce(), PassOutcome::Queued);
    EXPECT_THAT(zone->Queue().Snapshot(), ElementsAre(CCommand{kReadStep, 3, 1}, CCommand{kReadStep, 3, 2},
                                                      CCommand{kReadState, 0, 0}));
    EXPECT_THAT(rests, ElementsAre(kRoutineRest));
}

TEST_F(OpcPassTest, SilentDevicesAreAskedToConnectWithOneRestForThemAll) {
    auto second = AddDevice(2, 0);
    zone->SetLinkCredit(0);
    second->SetLinkCredit(0);
    // Zero credit marks a device as silent, so it is asked to identify before its state read.
    EXPECT_EQ(RunOnce(), PassOutcome::Queued);
    EXPECT_THAT(zone->Queue().Snapshot(), ElementsAre(CCommand{kIdentify, 0, 0}, CCommand{kReadState, 0, 0}));
    // Their commands may fail at once, and the next routine pass must not follow at once.
    EXPECT_THAT(rests, ElementsAre(kRoutineRest));
}

// Forty answering devices give forty rests of kRoutinePassRest / 40 each, so one pass rests
// kRoutinePassRest in all.
TEST_F(OpcPassTest, AnsweringDevicesShareFiveSecondsOfRestPerPass) {
    for (int n = 1; n < 40; ++n) AddDevice(1, 0);
    EXPECT_EQ(RunOnce(), PassOutcome::Queued);
    ASSERT_EQ(rests.size(), 40U);
    EXPECT_EQ(rests.front(), kRoutinePassRest / 40);
}

// Three devices give three rests and at least three heartbeats, one or more per device.
TEST_F(OpcPassTest, RoutinePassGivesTheHeartbeatForEveryDevice) {
    AddDevice(2, 0);
    AddDevice(3, 0);
    pass.SubscribeAll();
    EXPECT_EQ(RunOnce(), PassOutcome::Queued);
    EXPECT_EQ(rests.size(), 3U);
    EXPECT_GE(beats, 3);
}

TEST_F(OpcPassTest, DeviceChoiceTies) {
    auto d1 = AddDevice(2, 0);
    auto d2 = AddDevice(1, 0);
    auto d3 = AddDevice(2, 0);
    pass.SubscribeAll();
    zone->Append(kStart, 1, 1);
    d3->Append(kStart, 1, 1);
    d2->Append(kStop, 0, 0);
    // The first pass serves d2's stop and writes state code 0, while both starts still wait.
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_THAT(d2->Queue().Snapshot(), IsEmpty());
    EXPECT_EQ(zone->Queue().Count(), 1);
    EXPECT_THAT(Writes("1C_WRK_StateCode"), ElementsAre("0"));
    // Between device 0 and device 3, device 0 wins the tie.
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_THAT(zone->Queue().Snapshot(), IsEmpty());
    EXPECT_EQ(d3->Queue().Count(), 1);
}

// A start writes 37 to claim the controller, then program 2, step 3 and state code 1, and finally
// 0 to release it. The command then leaves the queue.
TEST_F(OpcPassTest, CommandClaimsAndReleasesTheController) {
    pass.SubscribeAll();
    zone->Append(kStart, 2, 3);
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_THAT(Writes("00_DEV_SystemTag"), ElementsAre("37", "0"));
    EXPECT_THAT(Writes("22_WRK_ProgNum"), ElementsAre("2"));
    EXPECT_THAT(Writes("23_WRK_StepNum"), ElementsAre("3"));
    EXPECT_THAT(Writes("1C_WRK_StateCode"), ElementsAre("1"));
    EXPECT_THAT(zone->Queue().Snapshot(), IsEmpty());
}

// The owner tag already holds 37, so no claim is written, but the release still is.
TEST_F(OpcPassTest, OwnValueIsNotClaimedAgainButReleased) {
    pass.SubscribeAll();
    SetOwner(37);
    zone->Append(kStop, 0, 0);
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_THAT(Writes("00_DEV_SystemTag"), ElementsAre("0"));
    EXPECT_THAT(Writes("1C_WRK_StateCode"), ElementsAre("0"));
}

// Owner 7 belongs to another station. Every start from 1000 to 20999 is dropped as done without a
// single write. At 21000, twenty seconds after the first block at 1000, the start claims and runs.
TEST_F(OpcPassTest, AnotherStationBlocksStartAndStopForTwentySeconds) {
    pass.SubscribeAll();
    SetOwner(7);
    host.counter.now = 1000;
    for (const std::uint32_t at : {1000U, 5000U, 10000U, 15000U, 20999U}) {
        host.counter.now = at;
        zone->Append(kStart, 1, 1);
        EXPECT_EQ(RunOnce(), PassOutcome::Exchanged) << at;
        EXPECT_THAT(zone->Queue().Snapshot(), IsEmpty()) << "dropped as done at " << at;
    }
    // Reading the state needs no claim.
    zone->Append(kReadState, 0, 0);
    // A state read needs no claim, so it succeeds with full credit even while another station
    // holds the controller.
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_EQ(zone->LinkCredit(), 3);
    EXPECT_THAT(Writes("00_DEV_SystemTag"), IsEmpty());
    EXPECT_THAT(Writes("1C_WRK_StateCode"), IsEmpty());

    host.counter.now = 21000;
    zone->Append(kStart, 1, 1);
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_THAT(Writes("00_DEV_SystemTag"), ElementsAre("37", "0"));
    EXPECT_THAT(Writes("1C_WRK_StateCode"), ElementsAre("1"));
}

// An owner of 300 is above the byte range, so the controller stays taken at every time tried, even
// 89 seconds on, and no stop writes the state code.
TEST_F(OpcPassTest, OwnerAboveByteRangeKeepsTheController) {
    pass.SubscribeAll();
    SetOwner(300);
    for (const std::uint32_t at : {1000U, 30000U, 90000U}) {
        host.counter.now = at;
        zone->Append(kStop, 0, 0);
        RunOnce();
    }
    EXPECT_THAT(Writes("1C_WRK_StateCode"), IsEmpty());
}

// A state read copies the plant's temperature 512.5, program 1, step 1 and error 0 into the device
// state and fills the state text.
TEST_F(OpcPassTest, ReadStateFillsTheStateRecord) {
    pass.SubscribeAll();
    plant.SetTemperature(0x20, 1, 512.5);
    plant.Start(0x20, 1, 1, 1);
    zone->Append(kReadState, 0, 0);
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    const CState state = zone->State();
    EXPECT_FLOAT_EQ(state.Temperature, 512.5F);
    EXPECT_EQ(state.Program, 1);
    EXPECT_EQ(state.Step, 1);
    EXPECT_EQ(state.Error, 0);
    EXPECT_FALSE(zone->StateText.Get().empty());
}

// Failing the read of 82_WRK1_ZoneSetup leaves Temperature2 at 0 but does not fail the command:
// the first temperature arrives and credit stays 3.
TEST_F(OpcPassTest, FailedSecondTemperatureLeavesItZero) {
    pass.SubscribeAll();
    plant.SetTemperature(0x20, 1, 300.0);
    server->switches.failingReads.insert("Furnace1/82_WRK1_ZoneSetup");
    zone->Append(kReadState, 0, 0);
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_FLOAT_EQ(zone->State().Temperature, 300.0F);
    EXPECT_EQ(zone->State().Temperature2, 0.0F);
    EXPECT_EQ(zone->LinkCredit(), 3);
}

// The section is made from zone 1, so it reads under zone 1's system and its own SystemOPC value
// is not used. With the plant's zone 2 at 400.0, section 2 reads 403.0.
TEST_F(OpcPassTest, HeatingSectionReadsItsOwnTemperaturesUnderItsZonesSystem) {
    auto section = thermodesk::CDevice::MakeSection(zone);
    section->HeatSection.store(2);
    section->SystemOPC.Set("ignored");
    section->SetLinkCredit(3);
    host.devices.Append(section);
    pass.SubscribeAll();
    plant.SetTemperature(0x20, 2, 400.0);  // two sections on two zones: section 2 heats zone 2
    section->Append(kReadState, 0, 0);
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_FLOAT_EQ(section->State().Temperature, 403.0F);  // 1.5 °C per section number above its zone
}

// Work zone 0 has no temperature registers, so the state read counts as no answer and credit drops
// from 3 to 2.
TEST_F(OpcPassTest, DeviceWithoutTemperatureRegistersDoesNotAnswer) {
    pass.SubscribeAll();
    zone->WorkZone.store(0);
    zone->Append(kReadState, 0, 0);
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_EQ(zone->LinkCredit(), 2);
}

// Identifying a silent section writes its parent's work zone to select it, reads 16 programs and
// 16 steps, and restores credit to 3.
TEST_F(OpcPassTest, ConnectSelectsTheZoneAndReadsTheCounts) {
    auto section = thermodesk::CDevice::MakeSection(zone);
    section->HeatSection.store(1);
    section->SetLinkCredit(0);
    zone->WorkZone.store(2);
    host.devices.Append(section);
    pass.SubscribeAll();
    section->Append(kIdentify, 0, 0);
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_THAT(Writes("11_WRK_ZoneNum"), ElementsAre("2"));  // the parent's zone
    EXPECT_EQ(section->ProgramCount.load(), 16);
    EXPECT_EQ(section->StepCount.load(), 16);
    EXPECT_EQ(section->LinkCredit(), 3);
}

// Step 1 of program 4 is copied, with rate 7.5 stored as 75. Step 2 does not exist in the plant,
// so its old record is cleared and its age is 0 at time 5000.
TEST_F(OpcPassTest, ReadStepOfAnUnusedStepClearsTheRecord) {
    pass.SubscribeAll();
    plant.SetProgram(0x20, 1, 4, {{650, 30, 7.5}});
    plant.SetErrorCode(0x20, 1, 5);  // an alert text to fetch
    zone->SetStepRecordAt(4, 2, StepRecord{4, 2, 1, 1, 1});
    host.counter.now = 5000;
    zone->Append(kReadStep, 4, 1);
    zone->Append(kReadStep, 4, 2);
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    const StepRecord first = zone->StepRecordAt(4, 1);
    EXPECT_EQ(first.Setpoint, 650);
    EXPECT_EQ(first.Hold, 30);
    EXPECT_EQ(first.Rate, 75);
    EXPECT_EQ(zone->StepRecordAt(4, 2), StepRecord{});
    EXPECT_EQ(zone->StepAge(4, 2, 5000), 0U);
    EXPECT_THAT(Writes("52_PRG_ProgNum"), ElementsAre("4"));  // shown once, then remembered
    EXPECT_THAT(Writes("53_PRG_StepNum"), ElementsAre("1", "2"));
    EXPECT_FALSE(alertText.Get().empty());
}

// Writing a step of program 2 selects program 2, so the next read of program 1 must select it
// again, giving selections 1, 2, 1. The write sends setpoint 250 and speed 3 from the stored
// record.
TEST_F(OpcPassTest, StepReadAfterAnotherProgramsWriteSelectsItsProgramAgain) {
    pass.SubscribeAll();
    plant.SetProgram(0x20, 1, 1, {{100, 1, 1}});
    plant.SetProgram(0x20, 1, 2, {{200, 2, 2}});
    zone->Append(kReadStep, 1, 1);
    RunOnce();
    zone->SetStepRecordAt(2, 1, StepRecord{2, 1, 250, 3, 30});
    zone->Append(kWriteStep, 2, 1);
    RunOnce();
    zone->Append(kReadStep, 1, 1);
    RunOnce();
    EXPECT_THAT(Writes("52_PRG_ProgNum"), ElementsAre("1", "2", "1"));
    EXPECT_EQ(zone->StepRecordAt(1, 1).Setpoint, 100);
    EXPECT_THAT(Writes("56_PRG_StepSetup"), ElementsAre("250"));
    EXPECT_THAT(Writes("58_PRG_StepSpeed"), ElementsAre("3"));
}

// A failed program write stops the start before step and state code, but the claim is still
// released. The command stays queued and costs one credit.
TEST_F(OpcPassTest, StartWhoseProgramWriteFailsWritesNothingMoreAndFails) {
    pass.SubscribeAll();
    server->switches.failingWrites.insert("Furnace1/22_WRK_ProgNum");
    zone->Append(kStart, 1, 1);
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_THAT(Writes("23_WRK_StepNum"), IsEmpty());
    EXPECT_THAT(Writes("1C_WRK_StateCode"), IsEmpty());
    EXPECT_THAT(Writes("00_DEV_SystemTag"), ElementsAre("37", "0"));
    EXPECT_EQ(zone->LinkCredit(), 2);
    EXPECT_EQ(zone->Queue().Count(), 1);
}

// A claim the server refuses (a read-only OPC user, a server error) is no claim: nothing reached the
// controller, so the command fails, stays queued and costs credit; the report and the log say why.
TEST_F(OpcPassTest, RefusedClaimFailsTheCommand) {
    // Every command kind, the step read included, needs the claim. Each round starts from an empty
    // queue and full credit.
    const CCommand commands[] = {{kStart, 1, 1}, {kStop, 0, 0}, {kWriteStep, 1, 1}, {kReadStep, 1, 1}};
    for (const CCommand& command : commands) {
        SCOPED_TRACE(static_cast<int>(command.Code));
        zone->Queue().Clear();
        zone->SetLinkCredit(3);
        pass.SubscribeAll();
        server->switches.failingWrites = {kOwner};
        zone->Append(command.Code, command.Program, command.Step);
        EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
        EXPECT_THAT(zone->Queue().Snapshot(), ElementsAre(command));
        EXPECT_EQ(zone->LinkCredit(), 2);
        EXPECT_THAT(server->calls, ::testing::Each(::testing::Not(::testing::StartsWith("write "))));
        EXPECT_EQ(report.Text(),
                  "OPC sim://localhost: связь есть; отклонены команды: Furnace1 (контроллер не занят: "
                  "запись Furnace1/00_DEV_SystemTag отклонена)");
    }
    // Four refusals for the same reason produce a single log line.
    EXPECT_THAT(logLines,
                ElementsAre(std::string(kCommandRefusedText) +
                            "Furnace1: контроллер не занят: запись Furnace1/00_DEV_SystemTag отклонена"));
    // Once the server takes the claim again, the command goes through and that is logged too.
    server->switches.failingWrites.clear();
    // The step read still queued from the last round now gets its claim and succeeds.
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_THAT(zone->Queue().Snapshot(), IsEmpty());
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines.back(), std::string(kCommandsBackText) + "Furnace1.");
}

// With status requests unanswered too, the failed claim counts as a lost server rather than a
// refusal: credit still drops, but nothing is logged.
TEST_F(OpcPassTest, AWriteLostWithTheServerIsNoRefusal) {
    pass.SubscribeAll();
    server->switches.failingWrites = {kOwner};
    server->switches.statusAnswers = false;
    zone->Append(kStart, 1, 1);
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_EQ(zone->LinkCredit(), 2);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(OpcPassTest, ReadStateGoesOnWithoutAClaim) {
    pass.SubscribeAll();
    server->switches.failingWrites = {kOwner};
    zone->Append(kStop, 0, 0);
    // The stop fails on the refused claim and costs a credit. The following state read succeeds
    // and brings credit back to 3.
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    zone->Queue().Clear();
    zone->Append(kReadState, 0, 0);
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_EQ(zone->LinkCredit(), 3);
    // It says nothing of the server taking commands again.
    EXPECT_EQ(logLines.size(), 1U);
}

// A step goes only into the program and step the controller was told to show: when either selection
// fails, the command fails and nothing else is written.
TEST_F(OpcPassTest, FailedStepSelectionWritesNoStep) {
    // Each round fails one of the two selection writes. None of the three step tags may be
    // written, and the command stays queued at a cost of one credit.
    for (const char* selection : {"Furnace1/52_PRG_ProgNum", "Furnace1/53_PRG_StepNum"}) {
        SCOPED_TRACE(selection);
        server->calls.clear();
        zone->Queue().Clear();
        zone->SetLinkCredit(3);
        pass.SubscribeAll();
        server->switches.failingWrites = {selection};
        zone->SetStepRecordAt(2, 1, StepRecord{2, 1, 250, 3, 30});
        zone->Append(kWriteStep, 2, 1);
        EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
        EXPECT_THAT(Writes("56_PRG_StepSetup"), IsEmpty());
        EXPECT_THAT(Writes("57_PRG_StepHTime"), IsEmpty());
        EXPECT_THAT(Writes("58_PRG_StepSpeed"), IsEmpty());
        EXPECT_EQ(zone->LinkCredit(), 2);
        EXPECT_EQ(zone->Queue().Count(), 1);
    }
}

// A bad owner reading fails the stop without any claim write. At credit 1 that takes the last
// credit, so the host is told the device is not answering and the queue is emptied, the state read
// included.
TEST_F(OpcPassTest, BadOwnerReadFailsWithoutAClaimAndLastCreditResets) {
    pass.SubscribeAll();
    zone->SetLinkCredit(1);
    server->Tags().SetBad(kOwner, true);
    zone->Append(kStop, 0, 0);
    zone->Append(kReadState, 0, 0);
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_THAT(Writes("00_DEV_SystemTag"), IsEmpty());
    EXPECT_EQ(zone->LinkCredit(), 0);
    EXPECT_THAT(zone->Queue().Snapshot(), IsEmpty());
    EXPECT_THAT(host.noAnswer, ElementsAre(zone.get()));
}

// Code 9 has no handler, yet the controller is claimed and released around it before the command
// is dropped.
TEST_F(OpcPassTest, UnknownCodeIsDiscardedAfterItsClaim) {
    pass.SubscribeAll();
    zone->Append(9, 0, 0);
    EXPECT_EQ(RunOnce(), PassOutcome::Exchanged);
    EXPECT_THAT(zone->Queue().Snapshot(), IsEmpty());
    EXPECT_THAT(Writes("00_DEV_SystemTag"), ElementsAre("37", "0"));
}

// Disabling the only device empties the group, and the pass finds nothing to do (Idle). Enabling
// it restores the 41 items and queues a state read.
TEST_F(OpcPassTest, DisabledDeviceLeavesTheGroupAndComesBackWhenEnabled) {
    pass.SubscribeAll();
    zone->Enabled.store(false);
    EXPECT_EQ(RunOnce(), PassOutcome::Idle);
    EXPECT_THAT(server->GroupItems(), IsEmpty());
    EXPECT_THAT(zone->Queue().Snapshot(), IsEmpty());
    zone->Enabled.store(true);
    EXPECT_EQ(RunOnce(), PassOutcome::Queued);
    EXPECT_EQ(server->GroupItems().size(), 41U);
    EXPECT_THAT(zone->Queue().Snapshot(), ElementsAre(CCommand{kReadState, 0, 0}));
}

// Runs OpcDriver's thread pass directly, with a clock the test moves by hand and pauses recorded
// instead of slept.
class OpcDriverTest : public OpcClientFixture {
  protected:
    OpcDriverTest() {
        auto device = host.AddZone(0x20);
        device->WorkZone.store(1);
        device->SystemOPC.Set("Furnace1");
    }

    OpcDriver MakeDriver() {
        OpcSetup setup;
        setup.transport = std::move(transport);
        setup.programFile = dir / "thermodesk";
        setup.pause = [this](std::chrono::milliseconds pause, std::stop_token) {
            driverPauses.push_back(pause);
        };
        setup.now = [this] { return clock; };
        return OpcDriver(std::move(setup), host, 5, alertText, [](std::string_view) {});
    }

    pass_testing::TestHost host;
    LockedString alertText;
    std::vector<std::chrono::milliseconds> driverPauses;
    std::chrono::steady_clock::time_point clock{};
    // The driver takes ownership of this transport, while the fixture's server keeps the calls and
    // items the tests inspect.
    std::unique_ptr<OpcTransport> transport = std::make_unique<ForwardingTransport>(*server);
};

// A server that is away at the start is tried again by the same thread, a second apart, until it answers.
// A command's requests are not each preceded by a status request: it is asked once a second.
TEST_F(OpcDriverTest, StatusIsAskedOnceASecond) {
    OpcDriver driver = MakeDriver();
    const std::string systems[] = {"Furnace1"};
    // Init needs the tag file, since without one the thread finishes, so it is written before
    // SetReady.
    ASSERT_TRUE(driver.WriteTagFile({"", "0", "0", "pc"}, systems));
    driver.SetReady();
    auto threadPass = driver.ThreadPass();
    server->switches.statusAnswers = false;
    // The status stays unanswered, but within one period the passes do not reconnect: only the
    // first group request appears.
    for (int turn = 0; turn < 5; ++turn) threadPass(std::stop_token{});
    EXPECT_EQ(std::count(server->calls.begin(), server->calls.end(), "group"), 1);
    clock += kStatusPeriod;
    threadPass(std::stop_token{});
    EXPECT_EQ(std::count(server->calls.begin(), server->calls.end(), "group"),
              2);  // not answered: reconnected
}

TEST_F(OpcDriverTest, InitThatCannotReachTheServerWaitsAndTriesAgain) {
    OpcDriver driver = MakeDriver();
    const std::string systems[] = {"Furnace1"};
    ASSERT_TRUE(driver.WriteTagFile({"", "0", "0", "pc"}, systems));
    driver.SetReady();
    server->switches.reachable = false;
    auto threadPass = driver.ThreadPass();
    // While the server is unreachable, each pass returns Idle after one kInitRetryPause.
    EXPECT_EQ(threadPass(std::stop_token{}), PassOutcome::Idle);
    EXPECT_EQ(threadPass(std::stop_token{}), PassOutcome::Idle);
    EXPECT_THAT(driverPauses, ElementsAre(kInitRetryPause, kInitRetryPause));
    server->switches.reachable = true;
    // Once the server is reachable, the same thread pass connects, subscribes the 41 items and
    // reports the link as up.
    EXPECT_EQ(threadPass(std::stop_token{}), PassOutcome::Queued);
    EXPECT_EQ(server->GroupItems().size(), 41U);
    EXPECT_EQ(driver.LinkText(), "OPC sim://localhost: связь есть");
}

TEST_F(OpcDriverTest, WaitsForReadyAndEndsTheThreadWhenInitFails) {
    OpcDriver driver = MakeDriver();
    // The first call waits for readiness; the second, after SetReady, runs Init and fails without
    // a tag file.
    auto threadPass = driver.ThreadPass();
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(threadPass(stop.get_token()), PassOutcome::Idle);  // not ready: gave up at the stop
    driver.SetReady();
    EXPECT_EQ(threadPass(std::stop_token{}), PassOutcome::Finished);  // no tag file yet
}

TEST_F(OpcDriverTest, ReconnectionAddsTheItemsAgain) {
    OpcDriver driver = MakeDriver();
    const std::string systems[] = {"Furnace1"};
    ASSERT_TRUE(driver.WriteTagFile({"", "0", "0", "pc"}, systems));
    driver.SetReady();
    auto threadPass = driver.ThreadPass();
    EXPECT_EQ(threadPass(std::stop_token{}), PassOutcome::Queued);
    EXPECT_EQ(server->GroupItems().size(), 41U);
    server->switches.statusAnswers = false;
    clock += kStatusPeriod;
    // The missed status forces a reconnect after one kStatusPeriod. Every item is then added anew,
    // so the owner tag's add appears twice.
    threadPass(std::stop_token{});
    EXPECT_EQ(server->GroupItems().size(), 41U);
    const auto adds = std::count_if(server->calls.begin(), server->calls.end(), [](const std::string& call) {
        return call == "add Furnace1/00_DEV_SystemTag";
    });
    EXPECT_EQ(adds, 2);
}

}  // namespace
}  // namespace opc_testing
