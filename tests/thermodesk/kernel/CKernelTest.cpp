/*
 * Checks the kernel from start-up on: failures found before polling, the polling thread over a
 * simulated plant or a pseudo-terminal, group and device edits, the console's step selection,
 * graph sampling and saving. The fixture writes settings and plant files into a temporary folder
 * and builds a kernel over an in-process channel, keeping a pointer to that channel so tests can
 * unplug it or ask whether it is open. Polling runs on its own thread once the kernel is built, so
 * tests wait with WaitUntil for what that thread makes true, and stop polling where queues or a
 * forked child must stay still.
 */
#include "thermodesk/kernel/CKernel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/frame/PosixSerialChannel.h"
#include "plantsim/model/InProcessChannel.h"
#include "tests/thermodesk/kernel/KernelTestSupport.h"
#include "thermodesk/link/CComm.h"

namespace {

using namespace thermodesk;
using kernel_testing::RecordingLog;
using kernel_testing::WaitUntil;
using kernel_testing::WriteCp1251Lines;

// Supplies the console selection the kernel reads; the fields are atomics because the test sets
// them while the polling thread reads them. The visible step range starts with last below first.
class Selection final : public ConsoleSelection {
  public:
    std::atomic<TreeNodeHandle> node{kNoTreeNode};
    std::atomic<int> program{0}, first{0}, last{-1};
    TreeNodeHandle SelectedNode() const override { return node.load(); }
    int SelectedProgram() const override { return program.load(); }
    int FirstVisibleStep() const override { return first.load(); }
    int LastVisibleStep() const override { return last.load(); }
};

class CountingListener final : public DeviceResetListener {
  public:
    std::atomic<int> calls{0};
    void OnNoAnswer(CDevice&) override { calls.fetch_add(1); }
};

class CKernelTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    RecordingLog log;
    plantsim::Plant plant{plantsim::LineProtocol::Direct};
    // Not owning: the kernel owns the channel once the setup is moved in, so this pointer is good
    // only while that kernel lives.
    plantsim::InProcessChannel* cable = nullptr;

    void WriteSettings(const std::vector<std::string>& extra = {}) {
        // Extra lines go after these, so they land in the [System] section too.
        std::vector<std::string> lines{"[System]", "ByteTime=50", "Attempts=3", "Validity=10"};
        lines.insert(lines.end(), extra.begin(), extra.end());
        WriteCp1251Lines(dir / "thermodesk.ini", lines);
    }

    // Two groups: A with zones 0x01 (sections 1 and 2) and 0x02 (section 1); B with zone 0x03.
    void WritePlant() {
        // Loaded depth first, the device list is zone 0x01, its two sections, zone 0x02, its
        // section, then zone 0x03, which is why indexes 4 and 5 name the section of 0x02 and zone
        // 0x03 below.
        WriteCp1251Lines(
            dir / "Devices.set",
            {"[Group0]", "Caption=A", "GraphSpd=1", "[Group0_Device0]", "Address=1", "GraphSpd=1",
             "[Group0_Device0_Heater0]", "[Group0_Device0_Heater1]", "[Group0_Device1]", "Address=2",
             "[Group0_Device1_Heater0]", "[Group1]", "Caption=B", "[Group1_Device0]", "Address=3"});
    }

    std::unique_ptr<CKernel> MakeKernel() {
        auto channel = std::make_unique<plantsim::InProcessChannel>(plant);
        cable = channel.get();
        KernelSetup setup;
        setup.settingsFile = dir / "thermodesk.ini";
        setup.devicesFile = dir / "Devices.set";
        setup.channel = std::move(channel);
        setup.log = &log;
        setup.idlePause = std::chrono::milliseconds(5);
        return std::make_unique<CKernel>(std::move(setup));
    }

    static std::shared_ptr<CDevice> Device(CKernel& kernel, int index) {
        return kernel.Devices().At(index).value_or(nullptr);
    }
};

TEST_F(CKernelTest, MissingSettingsFileStopsBeforeAnything) {
    WritePlant();
    auto kernel = MakeKernel();
    // Without the settings file nothing is loaded, polling is off and the port stays closed; the
    // message carries the full path.
    EXPECT_TRUE(kernel->SettingsMissing());
    EXPECT_EQ(kernel->StartFailureText(), "Не найден файл конфигурации.\n" +
                                              (dir / "thermodesk.ini").string() +
                                              "\nПрограмма будет завершена.");
    EXPECT_EQ(kernel->Groups().Count(), 0);
    EXPECT_EQ(kernel->Devices().Count(), 0);
    EXPECT_FALSE(kernel->Polling());
    EXPECT_FALSE(cable->IsOpen());
}

TEST_F(CKernelTest, APortThatAnotherProgramHoldsAtTheStartIsRetriedUntilItIsFree) {
    // Opening the pseudo-terminal's slave first keeps that port busy when the kernel starts on it.
    testing_support::PtyPair line;
    auto firstProgram = std::make_unique<serial::PosixSerialChannel>();
    firstProgram->SetDeviceName(line.SlavePath());
    ASSERT_TRUE(firstProgram->Open().Ok());
    WriteSettings({"CommPort=" + line.SlavePath()});
    WritePlant();
    KernelSetup setup;
    setup.settingsFile = dir / "thermodesk.ini";
    setup.devicesFile = dir / "Devices.set";
    setup.channel = std::make_unique<serial::PosixSerialChannel>();
    setup.log = &log;
    CKernel kernel(std::move(setup));
    // A busy port is no start failure: the plant loads and polling starts, with the busy text kept
    // as the port's problem.
    EXPECT_EQ(kernel.StartFailureText(), "");
    EXPECT_EQ(kernel.Devices().Count(), 6);
    EXPECT_TRUE(kernel.Polling());
    // The holder here is this very process, which is never named as another program.
    const std::string busy = "COM-порт " + line.SlavePath() + " занят другой программой";
    EXPECT_EQ(kernel.Port().PortProblem(), busy);

    // Freeing the port must let the kernel's own retries clear the problem, with the busy message
    // logged first and an opened message later.
    firstProgram.reset();
    ASSERT_TRUE(WaitUntil([&] { return kernel.Port().PortProblem().empty(); })) << "the port was not retried";
    const auto messages = log.Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages.front(), busy);
    EXPECT_NE(std::find(messages.begin(), messages.end(), "COM-порт " + line.SlavePath() + " открыт."),
              messages.end());
}

TEST_F(CKernelTest, AnInterruptDuringTheLoadEndsTheStartUpWithNothingKept) {
    WriteSettings();
    WritePlant();
    // The interrupt is already raised, so the load stops at once; that is reported as an
    // interruption, not a failure, and nothing loaded is kept.
    const std::atomic<bool> interrupt{true};
    KernelSetup setup;
    setup.settingsFile = dir / "thermodesk.ini";
    setup.devicesFile = dir / "Devices.set";
    setup.channel = std::make_unique<plantsim::InProcessChannel>(plant);
    setup.log = &log;
    setup.interrupt = &interrupt;
    CKernel kernel(std::move(setup));
    EXPECT_TRUE(kernel.Interrupted());
    EXPECT_EQ(kernel.StartFailureText(), "");
    EXPECT_EQ(kernel.Groups().Count(), 0);
    EXPECT_EQ(kernel.Devices().Count(), 0);
    EXPECT_FALSE(kernel.Polling());
}

TEST_F(CKernelTest, AnUnreadablePlantFileEndsTheStartWithItsPathAndIsNeverSavedOver) {
    WriteSettings();
    // A folder in place of the plant file makes it unreadable; the reason is logged once, and
    // SaveDevices refuses, so the folder is still there afterwards.
    std::filesystem::create_directory(dir / "Devices.set");
    auto kernel = MakeKernel();
    EXPECT_TRUE(kernel->PlantUnreadable());
    const std::string reason = PlantUnreadableText(dir / "Devices.set", "не обычный файл");
    EXPECT_EQ(kernel->StartFailureText(), reason + "\nПрограмма будет завершена.");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{reason});
    EXPECT_FALSE(kernel->Polling());
    EXPECT_FALSE(kernel->SaveDevices());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Devices.set"));
}

TEST_F(CKernelTest, AFailedSaveIsSaidOnceWithPathAndReasonAndSoIsTheNextSaveThatWorks) {
    WriteSettings();
    WritePlant();
    auto kernel = MakeKernel();
    kernel->StopPolling();  // the save runs in a forked child, which must find no lock held
    const std::filesystem::path plantFile = dir / "Devices.set";
    // The lambda runs in a child with files capped at 100 bytes and its result comes back as the
    // outcome. The first save fails with EFBIG and logs once, the second fails with no new
    // message, and after the cap is lifted the third succeeds and logs the saved-again text:
    // exactly two messages.
    const int outcome = testing_support::RunWithFileSizeLimit(100, [&] {
        const bool first = kernel->SaveDevices();
        const bool second = kernel->SaveDevices();
        testing_support::FreeTheDisk();
        const bool third = kernel->SaveDevices();
        const std::vector<std::string> expected{
            std::string(kDevicesNotSavedText) + ": " + plantFile.string() + ": файл слишком велик (EFBIG)",
            std::string(kDevicesSavedAgainText) + ": " + plantFile.string()};
        return !first && !second && third && log.Messages() == expected ? 0 : 1;
    });
    EXPECT_EQ(outcome, 0);
}

TEST_F(CKernelTest, WithoutDevicesFileOneDefaultGroupAndAnIdleThread) {
    WriteSettings();
    // With no plant file the kernel starts from one default group; two heartbeats in a row show
    // the thread keeps looping, and with no device no exchange is counted.
    auto kernel = MakeKernel();
    EXPECT_FALSE(kernel->SettingsMissing());
    EXPECT_EQ(kernel->StartFailureText(), "");
    ASSERT_EQ(kernel->Groups().Count(), 1);
    EXPECT_EQ((*kernel->Groups().At(0))->Caption.Get(), "Группа устройств");
    EXPECT_TRUE(kernel->Polling());
    EXPECT_TRUE(cable->IsOpen());
    EXPECT_TRUE(WaitUntil([&] { return kernel->TakeHeartbeat(); }));
    EXPECT_TRUE(WaitUntil([&] { return kernel->TakeHeartbeat(); }));  // it keeps turning
    EXPECT_EQ(kernel->Statistics().exchanges, 0u);
}

TEST_F(CKernelTest, PollsEveryEnabledControllerAndLeavesTheSilentOneAtZero) {
    WriteSettings();
    WritePlant();
    // Controllers answer only at 0x01 and 0x02, and channel 1 of 0x02 reads 640, which its section
    // at index 4 must show.
    plant.AddDirectController(0x01);
    plant.AddDirectController(0x02);
    plant.SetTemperature(0x02, 1, 640.0);
    CountingListener listener;
    auto kernel = MakeKernel();
    kernel->SetResetListener(&listener);
    ASSERT_EQ(kernel->Devices().Count(), 6);
    EXPECT_TRUE(WaitUntil([&] {
        for (int i = 0; i < 5; ++i) {
            if (!Device(*kernel, i)->Answering()) return false;
        }
        return Device(*kernel, 4)->State().Temperature == 640.0f;
    }));
    EXPECT_EQ(Device(*kernel, 5)->LinkCredit(), 0);                      // address 3 has no controller
    EXPECT_TRUE(WaitUntil([&] { return listener.calls.load() >= 2; }));  // re-identified every routine cycle
    kernel->SetResetListener(nullptr);
}

TEST_F(CKernelTest, OtherProtocolsForceMinutesAndPollNothingYet) {
    // The hold and speed units read from the file, 1 and 3, are both forced to 2, and the thread
    // turns without a single exchange.
    WriteSettings({"Protocol=opc"});
    WriteCp1251Lines(dir / "Devices.set", {"[Group0]", "[Group0_Device0]", "HoldUnit=1", "SpeedUnit=3"});
    auto kernel = MakeKernel();
    EXPECT_EQ(Device(*kernel, 0)->HoldUnit.load(), 2);
    EXPECT_EQ(Device(*kernel, 0)->SpeedUnit.load(), 2);
    EXPECT_FALSE(cable->IsOpen());  // the OPC protocol does not open the port
    EXPECT_TRUE(WaitUntil([&] { return kernel->TakeHeartbeat(); }));
    EXPECT_EQ(kernel->Statistics().exchanges, 0u);
}

TEST_F(CKernelTest, DeletingAGroupUnlinksItsFiveObjectsWhileHoldersKeepThem) {
    WriteSettings();
    // Five devices: two zones with a section each in group 0, one zone in group 1; index 1 is the
    // first zone's section.
    WriteCp1251Lines(dir / "Devices.set",
                     {"[Group0]", "[Group0_Device0]", "[Group0_Device0_Heater0]", "[Group0_Device1]",
                      "[Group0_Device1_Heater0]", "[Group1]", "[Group1_Device0]"});
    auto kernel = MakeKernel();
    kernel->StopPolling();  // queues stay as this test leaves them
    ASSERT_EQ(kernel->Devices().Count(), 5);
    const auto group = *kernel->Groups().At(0);
    const auto held = Device(*kernel, 1);  // a section
    const auto heldZone = held->Parent();
    // Handles are set by hand so the lookups can be checked; kNoTreeNode matches no device.
    group->TreeNode.store(11);
    held->TreeNode.store(22);
    EXPECT_EQ(kernel->FindGroup(11), group);
    EXPECT_EQ(kernel->FindDevice(22), held);
    EXPECT_EQ(kernel->FindDevice(kNoTreeNode), nullptr);

    // Deleting group 0 unlinks it and its four devices, leaving group 1 and its zone; the section
    // still held here keeps taking commands and keeps its parent link.
    kernel->DeleteGroup(group);
    EXPECT_EQ(kernel->Groups().Count(), 1);
    EXPECT_EQ(kernel->Devices().Count(), 1);
    EXPECT_EQ(group->Devices().Count(), 0);
    EXPECT_EQ(kernel->FindDevice(22), nullptr);
    EXPECT_EQ(heldZone->Sections().Count(), 0);
    const int queued = held->Queue().Count();
    held->Append(kReadState, 0, 0);  // still a whole object for whoever holds it
    EXPECT_EQ(held->Queue().Count(), queued + 1);
    EXPECT_EQ(held->Parent(), heldZone);
    // After the delete, index 0 is group 1's zone, held here only weakly.
    const std::weak_ptr<CDevice> watched = Device(*kernel, 0);
    kernel->DeleteWorkZone(watched.lock());
    EXPECT_TRUE(watched.expired());  // unlinked from every list and held by nobody: released

    kernel->DeleteGroup(group);  // no longer in the list: nothing happens
    EXPECT_EQ(kernel->Groups().Count(), 1);
}

TEST_F(CKernelTest, AddToggleAndDeleteSingleDevices) {
    WriteSettings();
    auto kernel = MakeKernel();
    const auto group = *kernel->Groups().At(0);
    auto zone = CDevice::MakeWorkZone(group);
    // AddDevice both registers the new zone or section with the kernel and links it under its
    // group or zone, as the three counts show.
    kernel->AddDevice(zone);
    auto section = CDevice::MakeSection(zone);
    kernel->AddDevice(section);
    EXPECT_EQ(kernel->Devices().Count(), 2);
    EXPECT_EQ(group->Devices().Count(), 1);
    EXPECT_EQ(zone->Sections().Count(), 1);

    zone->TreeNode.store(5);
    zone->ProgramCount.store(16);
    // The device is found by its tree handle, its Enabled flag flipped and its program count
    // zeroed; an unknown handle gives null.
    EXPECT_EQ(kernel->ToggleDevice(5), zone);
    EXPECT_FALSE(zone->Enabled.load());
    EXPECT_EQ(zone->ProgramCount.load(), 0);
    kernel->ToggleDevice(5);
    EXPECT_TRUE(zone->Enabled.load());
    EXPECT_EQ(kernel->ToggleDevice(6), nullptr);

    kernel->DeleteSection(section);
    EXPECT_EQ(zone->Sections().Count(), 0);
    kernel->DeleteWorkZone(zone);
    EXPECT_EQ(kernel->Devices().Count(), 0);
    EXPECT_EQ(group->Devices().Count(), 0);
}

TEST_F(CKernelTest, TheSelectedDevicesVisibleStepsAreReadIntoTheCache) {
    WriteSettings();
    WriteCp1251Lines(dir / "Devices.set", {"[Group0]", "[Group0_Device0]", "Address=16"});
    plant.AddDirectController(0x10);
    // Program 4 on channel 1 of 0x10 gets three steps with setpoints 700, 750 and 800, so steps
    // count from 1 and step 3 holds 800.
    plant.SetProgram(0x10, 1, 4, {{700, 5, 10}, {750, 6, 11}, {800, 7, 12}});
    Selection selection;
    auto kernel = MakeKernel();
    kernel->SetConsoleSelection(&selection);
    const auto zone = Device(*kernel, 0);
    zone->TreeNode.store(42);
    // The selection names program 4, steps 2 to 3 and the zone's handle 42; only those two steps
    // are read into the zone's cache, and step 1 stays zero.
    selection.program = 4;
    selection.first = 2;
    selection.last = 3;
    selection.node = 42;
    EXPECT_TRUE(WaitUntil(
        [&] { return zone->StepRecordAt(4, 3).Setpoint == 800 && zone->StepRecordAt(4, 2).Step == 2; }));
    EXPECT_EQ(zone->StepRecordAt(4, 1).Step, 0);  // not visible
    kernel->SetConsoleSelection(nullptr);
}

TEST_F(CKernelTest, RestartPollingKeepsQueuedCommandsAndPollingGoesOn) {
    WriteSettings();
    WriteCp1251Lines(dir / "Devices.set", {"[Group0]", "[Group0_Device0]", "Address=16"});
    plant.AddDirectController(0x10);
    plant.SetProgram(0x10, 1, 2, {{900, 30, 10}});
    auto kernel = MakeKernel();
    const auto zone = Device(*kernel, 0);
    ASSERT_TRUE(WaitUntil([&] { return zone->Answering(); }));
    kernel->StopPolling();
    // A start of program 2 on channel 1 and a state read after it, queued while polling is
    // stopped, must survive the restart and run: the state then shows program 2 out of the waiting
    // phase.
    zone->Append(kStart, 2, 1);
    zone->Append(kReadStateAfterStartStop, 2, 1);
    kernel->RestartPolling();
    EXPECT_TRUE(kernel->Polling());
    EXPECT_TRUE(
        WaitUntil([&] { return zone->State().Program == 2 && zone->State().Phase != kPhaseWaiting; }));
    // Repeated restarts leave polling going, shown by the exchange counter rising by more than
    // ten.
    for (int i = 0; i < 3; ++i) kernel->RestartPolling();
    const auto before = kernel->Statistics().exchanges;
    EXPECT_TRUE(WaitUntil([&] { return kernel->Statistics().exchanges > before + 10; }));
    EXPECT_TRUE(kernel->ReopenPort());
    EXPECT_TRUE(kernel->Polling());
}

TEST_F(CKernelTest, APulledCableLogsOneFaultAndOneRestoreAndPollingResumes) {
    WriteSettings();
    WriteCp1251Lines(dir / "Devices.set", {"[Group0]", "[Group0_Device0]", "Address=16"});
    plant.AddDirectController(0x10);
    auto kernel = MakeKernel();
    const auto zone = Device(*kernel, 0);
    ASSERT_TRUE(WaitUntil([&] { return zone->Answering(); }));
    // Unplugging must drop the link and the zone's credit to zero while failed exchanges keep
    // being counted; after replugging the zone answers again. The whole outage logs one failure
    // message, write or read, and its matching restore.
    cable->SetUnplugged(true);
    ASSERT_TRUE(WaitUntil([&] { return !kernel->Port().LinkAlive() && zone->LinkCredit() == 0; }));
    const auto failedSoFar = kernel->Statistics().failedExchanges;
    ASSERT_TRUE(WaitUntil([&] { return kernel->Statistics().failedExchanges > failedSoFar; }));
    cable->SetUnplugged(false);
    EXPECT_TRUE(WaitUntil([&] { return zone->Answering(); }));
    EXPECT_EQ(log.Count(kWriteFaultMessage) + log.Count(kReadFaultMessage), 1);
    EXPECT_EQ(log.Count(kWriteFaultMessage), log.Count(kWriteRestoredMessage));
    EXPECT_EQ(log.Count(kReadFaultMessage), log.Count(kReadRestoredMessage));
}

TEST_F(CKernelTest, GraphsSampleOnlyAnsweringDevices) {
    WriteSettings();
    WritePlant();
    plant.AddDirectController(0x01);
    auto kernel = MakeKernel();
    const auto answering = Device(*kernel, 0);
    const auto silent = Device(*kernel, 5);
    ASSERT_TRUE(WaitUntil([&] { return answering->Answering(); }));
    // With polling stopped the two explicit calls are the only samples: two for the answering zone
    // 0x01, none for the silent zone 0x03.
    kernel->StopPolling();
    kernel->SampleGraphs();
    kernel->SampleGraphs();
    EXPECT_EQ(answering->Graph().DeviceHistory().count, 2);
    EXPECT_EQ(silent->Graph().DeviceHistory().count, 0);
}

TEST_F(CKernelTest, SaveDevicesWritesThePlantBesideItsBackup) {
    WriteSettings();
    WritePlant();
    auto kernel = MakeKernel();
    (*kernel->Groups().At(1))->Caption.Set("Б");
    // The save leaves Devices.bak beside the plant file and writes the second group's new caption
    // and both sections of the first zone.
    ASSERT_TRUE(kernel->SaveDevices());
    EXPECT_TRUE(std::filesystem::exists(dir / "Devices.bak"));
    const std::string saved = kernel_testing::ReadUtf8(dir / "Devices.set");
    EXPECT_NE(saved.find("[Group1]\r\nCaption=Б\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[Group0_Device0_Heater1]"), std::string::npos);
}

}  // namespace
