// The kernel under load from every side at once: the polling thread on the in-process plant (running
// programs, controllers falling silent, resets closing protocols with their no-answer row), a console
// thread appending commands, toggling, deleting and re-adding devices and groups, restarting the
// polling thread, saving, and now and then sending the computer to sleep and back, a timer sampling
// every graph each millisecond, and the protocol logging ticking every few milliseconds beside the
// real one-second logging timer. Run under ThreadSanitizer, which fails the run on any data race.

#include <gtest/gtest.h>

#include <random>

#include "common/time/PeriodicTimer.h"
#include "plantsim/model/InProcessChannel.h"
#include "tests/thermodesk/kernel/KernelTestSupport.h"
#include "thermodesk/kernel/CKernel.h"
#include "thermodesk/kernel/RunSession.h"
#include "thermodesk/model/DeviceText.h"

namespace {

using namespace thermodesk;
using kernel_testing::RecordingLog;
using kernel_testing::WriteCp1251Lines;

// The selected node is atomic because the console thread writes it while kernel threads read it.
// Program 1 and steps 1 to 16 are fixed.
class Selection final : public ConsoleSelection {
  public:
    std::atomic<TreeNodeHandle> node{kNoTreeNode};
    TreeNodeHandle SelectedNode() const override { return node.load(); }
    int SelectedProgram() const override { return 1; }
    int FirstVisibleStep() const override { return 1; }
    int LastVisibleStep() const override { return 16; }
};

// Reads the device's state inside the callback, so that a race between a reset and state updates
// shows under ThreadSanitizer. It counts calls for the final check that at least one no-answer
// reset happened.
class CountingListener final : public DeviceResetListener {
  public:
    std::atomic<int> calls{0};
    void OnNoAnswer(CDevice& device) override {
        (void)device.State();
        calls.fetch_add(1);
    }
};

// The user-interface side: everything the console may do to the plant, chosen at random.
class Console {
  public:
    Console(CKernel& kernel, plantsim::Plant& plant, Selection& selection, RunSession& session)
        : kernel_(kernel), plant_(plant), selection_(selection), session_(session) {}

    // Takes a fresh device snapshot each step, then picks one of 12 actions. Cases 0 to 2, a
    // quarter of the steps, queue commands; cases 4 to 6 delete and re-add; case 11 only reads, as
    // a screen refresh would.
    void Step() {
        const auto devices = kernel_.Devices().Snapshot();
        switch (Pick(12)) {
            case 0:
            case 1:
            case 2:
                if (!devices.empty()) {
                    const auto& d = devices[Pick(devices.size())];
                    // Queues a command with a code from 0 to 6 and a last argument from 1 to 16.
                    // It then rewrites the setpoint of record 1,1 by read, change and write back,
                    // racing the polling thread.
                    d->Append(static_cast<std::uint8_t>(Pick(7)), 1, static_cast<std::uint8_t>(1 + Pick(16)));
                    StepRecord r = d->StepRecordAt(1, 1);
                    r.SetSetpoint(static_cast<float>(Pick(2000)));
                    d->SetStepRecordAt(1, 1, r);
                }
                break;
            case 3:
                if (!devices.empty()) {
                    const auto& d = devices[Pick(devices.size())];
                    // Node 7 is given to this device only for the duration of the toggle and taken
                    // away afterwards, so later toggles by node 7 find no leftover owner.
                    d->TreeNode.store(7);
                    kernel_.ToggleDevice(7);
                    d->TreeNode.store(kNoTreeNode);
                }
                break;
            case 4:
                DeleteAndReAddZone();
                break;
            case 5:
                DeleteAndReAddGroup();
                break;
            case 6:
                DeleteAndReAddSection();
                break;
            case 7:
                if (!devices.empty()) {
                    // Devices keep node 9 from here on. The selection alternates between that node
                    // and none, so the kernel sees both a selected device and no selection.
                    devices[Pick(devices.size())]->TreeNode.store(9);
                    selection_.node = Pick(2) ? 9 : kNoTreeNode;
                }
                break;
            case 8:
                // Only addresses 1 to 4 have controllers, so the device at address 5 never gets a
                // fault here.
                plant_.SetFault(static_cast<std::uint8_t>(1 + Pick(4)),
                                {static_cast<plantsim::FaultKind>(Pick(3)), 2});  // none, silent, every 2nd
                break;
            case 9:
                // Rare on purpose: about one step in 20 of this case restarts polling and one in
                // 40 saves.
                if (Pick(20) == 0) kernel_.RestartPolling();
                if (Pick(40) == 0) kernel_.SaveDevices();
                break;
            case 10:
                // Sleep and resume run back to back in roughly one step in 30 of this case. This
                // is why the check at the end accepts a file that ends with the sleep banner
                // rather than CR LF.
                if (Pick(30) == 0) {
                    session_.Sleep();
                    session_.Resume();
                }
                if (!devices.empty()) {
                    const auto& d = devices[Pick(devices.size())];
                    // Turns logging off for about a quarter of picks. Reading the file name and
                    // row count races with both logging timers updating them.
                    d->LoggingEnabled.store(Pick(4) != 0);
                    (void)d->Protocol().FileName();
                    (void)d->Protocol().RowCount();
                }
                break;
            default:
                Refresh(devices);
                break;
        }
    }

  private:
    // A fixed seed gives the console thread the same sequence of choices on every run. How those
    // choices interleave with the other threads still varies. Every caller passes n of at least 1.
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    void Refresh(const std::vector<std::shared_ptr<CDevice>>& devices) {
        for (const auto& d : devices) {
            (void)FormatCaption(*d);
            (void)d->Graph().DeviceHistory(100);
            (void)d->Graph().GroupHistory(100);
            (void)d->Queue().HighestCode();
        }
        for (const auto& g : kernel_.Groups().Snapshot()) (void)g->Caption.Get();
    }

    // The sections are copied before the delete so the same ones can be added back after the zone.
    // This keeps the total at six devices, which the test checks at the end.
    void DeleteAndReAddZone() {
        const auto group = kernel_.Groups().At(0).value_or(nullptr);
        if (!group) return;
        const auto zone = group->Devices().At(0).value_or(nullptr);
        if (!zone) return;
        const auto sections = zone->Sections().Snapshot();
        kernel_.DeleteWorkZone(zone);
        kernel_.AddDevice(zone);
        for (const auto& s : sections) kernel_.AddDevice(s);
    }

    // Deletes and re-adds the first device that is not a work zone, then stops. It does nothing if
    // there is none.
    void DeleteAndReAddSection() {
        for (const auto& d : kernel_.Devices().Snapshot()) {
            if (d->IsWorkZone()) continue;
            kernel_.DeleteSection(d);
            kernel_.AddDevice(d);
            return;
        }
    }

    // Records every zone with its sections before deleting the group. It then adds the group first
    // and each zone before its own sections, so every parent is present before its children are
    // added.
    void DeleteAndReAddGroup() {
        const auto group = kernel_.Groups().At(kernel_.Groups().Count() - 1).value_or(nullptr);
        if (!group) return;
        std::vector<std::pair<std::shared_ptr<CDevice>, std::vector<std::shared_ptr<CDevice>>>> zones;
        for (const auto& z : group->Devices().Snapshot()) zones.emplace_back(z, z->Sections().Snapshot());
        kernel_.DeleteGroup(group);
        kernel_.AddGroup(group);
        for (const auto& [zone, sections] : zones) {
            kernel_.AddDevice(zone);
            for (const auto& s : sections) kernel_.AddDevice(s);
        }
    }

    CKernel& kernel_;
    plantsim::Plant& plant_;
    Selection& selection_;
    RunSession& session_;
    std::mt19937 random_{20240601};
};

// However the random phase went, the line finally falls silent while protocols are open, so at least
// one reset must close its file with the no-answer row while the timers keep running.
void EndOneRunWithSilence(CKernel& kernel, plantsim::Plant& plant) {
    // Clears the line fault and every controller fault, restarts program 1 on all four
    // controllers, and enables every device and its logging. Only then can a protocol open again.
    plant.SetLineFault({});
    // The random console may have stopped every program: a protocol opens only for a running one.
    for (std::uint8_t a = 1; a <= 4; ++a) {
        plant.SetFault(a, {});
        plant.Start(a, 1, 1, 1);
    }
    for (const auto& d : kernel.Devices().Snapshot()) {
        d->Enabled.store(true);
        d->LoggingEnabled.store(true);
    }
    const auto anyOpen = [&] {
        for (const auto& d : kernel.Devices().Snapshot()) {
            if (!d->Protocol().FileName().empty()) return true;
        }
        return false;
    };
    // Both waits share one 20-second deadline, so a run that never opens or never closes a
    // protocol ends here. The assertions that follow then report the failure instead of the test
    // hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!anyOpen() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Silences the whole line, then waits until resets have closed every open protocol.
    plant.SetLineFault({plantsim::FaultKind::Silent, 0});
    while (anyOpen() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(KernelStress, PollingConsoleGraphAndProtocolTimersShareThePlant) {
    testing_support::TempDir dir;
    RecordingLog log;
    plantsim::Plant plant{plantsim::LineProtocol::Direct};
    // Four controllers, at addresses 1 to 4, each run program 1 with two steps. No controller
    // exists for address 5, so that device never answers.
    for (std::uint8_t a = 1; a <= 4; ++a) {
        plant.AddDirectController(a);
        plant.SetProgram(a, 1, 1, {{300, 1, 50}, {200, 1, 50}});
        plant.Start(a, 1, 1, 1);  // running from the start: every answering device logs
    }
    const std::filesystem::path protocols = dir / "protocols";
    WriteCp1251Lines(dir / "thermodesk.ini", {"[System]", "ByteTime=20", "Attempts=2"});
    // Two groups, each with two zones and a heater section under its first zone: six devices in
    // all, which the final count checks. Both groups write into the same protocols folder with
    // different PrtclPer values.
    WriteCp1251Lines(dir / "Devices.set", {"[Group0]",
                                           "GraphSpd=2",
                                           "PrtclDir=" + protocols.string() + "/",
                                           "PrtclPer=1",
                                           "[Group0_Device0]",
                                           "Address=1",
                                           "GraphSpd=1",
                                           "[Group0_Device0_Heater0]",
                                           "GraphSpd=3",
                                           "[Group0_Device1]",
                                           "Address=2",
                                           "GraphSpd=1",
                                           "[Group1]",
                                           "GraphSpd=1",
                                           "PrtclDir=" + protocols.string() + "/",
                                           "PrtclPer=2",
                                           "[Group1_Device0]",
                                           "Address=3",
                                           "GraphSpd=1",
                                           "[Group1_Device0_Heater0]",
                                           "GraphSpd=1",
                                           "[Group1_Device1]",
                                           "Address=5",
                                           "GraphSpd=1"});

    KernelSetup setup;
    setup.settingsFile = dir / "thermodesk.ini";
    setup.devicesFile = dir / "Devices.set";
    setup.channel = std::make_unique<plantsim::InProcessChannel>(plant);
    setup.log = &log;
    setup.idlePause = std::chrono::milliseconds(1);
    Selection selection;
    CountingListener listener;
    // The session owns the kernel and its own logging timer, which keeps running beside the fast
    // one until it is disabled after the final run.
    RunSession session(std::make_unique<CKernel>(std::move(setup)));
    CKernel& kernel = *session.Kernel();
    kernel.SetConsoleSelection(&selection);
    kernel.SetResetListener(&listener);

    timekeeping::PeriodicTimer graphTimer(std::chrono::milliseconds(1), [&] { kernel.SampleGraphs(); });
    graphTimer.Start();
    // The logging tick runs on any one thread (the program sidecars keep per-run state): a fast timer
    // stands in for the session's.
    timekeeping::PeriodicTimer fastLogging(std::chrono::milliseconds(3), [&] { kernel.LogProtocols(); });
    fastLogging.Start();
    std::atomic<bool> running{true};
    // Appends by round robin over a fresh snapshot on each pass, so it also reaches devices the
    // console is deleting and re-adding at that moment.
    std::thread appender([&] {  // a second console-side thread, appending only
        std::size_t n = 0;
        while (running.load()) {
            const auto devices = kernel.Devices().Snapshot();
            if (!devices.empty()) devices[n++ % devices.size()]->Append(kReadStateAfterStartStop, 0, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    Console console(kernel, plant, selection, session);
    // Five seconds of random console steps, one about every 100 microseconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        console.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // The appender stops first. The final silent run happens while all timers still tick, and only
    // then are the timers and polling stopped. The listener is detached after polling has ended.
    running = false;
    appender.join();
    EndOneRunWithSilence(kernel, plant);
    fastLogging.Stop();
    session.LoggingTimer().SetEnabled(false);
    graphTimer.Stop();
    kernel.StopPolling();
    kernel.SetResetListener(nullptr);

    EXPECT_GT(kernel.Statistics().exchanges, 100u);
    EXPECT_GT(listener.calls.load(), 0);
    // The counts are unchanged because every delete is paired with a re-add.
    EXPECT_EQ(kernel.Groups().Count(), 2);
    EXPECT_EQ(kernel.Devices().Count(), 6);
    int files = 0;
    int noAnswerEnds = 0;
    // Every protocol file must end whole, with CR LF or with the sleep banner. Files containing
    // the no-answer text are counted, and the test requires at least one.
    for (const auto& entry : std::filesystem::directory_iterator(protocols)) {
        ++files;
        const std::string text = kernel_testing::ReadUtf8(entry.path());
        noAnswerEnds += text.find("НЕТ ОТВЕТА") != std::string::npos;
        const bool whole = text.ends_with("\r\n") || text.ends_with("======== СПЯЩИЙ/ЖДУЩИЙ РЕЖИМ ========");
        EXPECT_TRUE(whole) << entry.path();
    }
    EXPECT_GT(files, 0);
    EXPECT_GT(noAnswerEnds, 0) << "resets closed open protocols with their no-answer row";
}

}  // namespace
