// The kernel and the process protocols: the logging tick over the device list, the close at the end of
// the kernel, the run's sleep, start and end, and protocols written while the polling thread talks to
// the plant.

#include <gtest/gtest.h>

#include <set>

#include "common/seal/Ledger.h"
#include "common/seal/ProtocolSeal.h"
#include "common/seal/Sha256.h"
#include "plantsim/model/InProcessChannel.h"
#include "tests/support/SyncSpy.h"
#include "tests/thermodesk/kernel/KernelTestSupport.h"
#include "thermodesk/kernel/CKernel.h"
#include "thermodesk/kernel/LogTimer.h"
#include "thermodesk/kernel/RunSession.h"

namespace {

using namespace thermodesk;
using kernel_testing::CountingWallClock;
using kernel_testing::ReadUtf8;
using kernel_testing::RecordingLog;
using kernel_testing::WaitUntil;
using kernel_testing::WriteCp1251Lines;

// A protocol closed by the session's Sleep must end with this text; the leading CRLF puts it on a
// line of its own.
constexpr char kSleepMarker[] = "\r\n======== СПЯЩИЙ/ЖДУЩИЙ РЕЖИМ ========";

// The size check comes first, so compare is never asked for a position before the start of text;
// an empty end always matches.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Each test gets a fresh temporary directory, log, counting clock and simulated plant on the
// direct line protocol, so files and clock values never carry over between tests.
class KernelProtocolsTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    RecordingLog log;
    CountingWallClock clock;
    plantsim::Plant plant{plantsim::LineProtocol::Direct};
    std::filesystem::path folder = dir / "протоколы";

    // Zone 0x01 with one section, zone 0x02; protocols every tick into `folder`.
    void WritePlant(const std::string& protocol = "dorvi") {
        // The protocol name is chosen by the caller: "dorvi" by default, "taviropc" in the
        // register test.
        WriteCp1251Lines(dir / "thermodesk.ini",
                         {"[System]", "ByteTime=50", "Attempts=2", "Protocol=" + protocol});
        // Device indices follow this order: 0 is the zone at address 1, 1 is its heater section
        // and 2 is the zone at address 2; PrtclPer=1 asks for a row at every tick, and the %P in
        // the first caption is replaced in the protocol header.
        WriteCp1251Lines(
            dir / "Devices.set",
            {"[Group0]", "Caption=Печь 1", "PrtclDir=" + folder.string() + "/", "PrtclPer=1",
             "[Group0_Device0]", "Caption=Зона 1 %P", "Address=1", "[Group0_Device0_Heater0]",
             "Caption=Секция 1", "HeatSection=1", "[Group0_Device1]", "Caption=Зона 2", "Address=2"});
    }

    // With no plant given, the channel talks to the fixture's plant.
    std::unique_ptr<CKernel> MakeKernel(plantsim::Plant* line = nullptr) {
        KernelSetup setup;
        setup.settingsFile = dir / "thermodesk.ini";
        setup.devicesFile = dir / "Devices.set";
        setup.channel = std::make_unique<plantsim::InProcessChannel>(line ? *line : plant);
        setup.log = &log;
        setup.wallClock = &clock;
        setup.idlePause = std::chrono::milliseconds(5);
        return std::make_unique<CKernel>(std::move(setup));
    }

    // The kernel without its polling thread, every device answering and heating unless said otherwise.
    std::unique_ptr<CKernel> QuietKernelAllRunning() {
        WritePlant();
        auto kernel = MakeKernel();
        // Polling stops right away, so the states set below stay as written; no controllers have
        // been added to the fixture's plant.
        kernel->StopPolling();
        CState running;
        running.Temperature = 250.0f;
        running.Program = 1;
        running.Step = 1;
        running.Phase = kPhaseHeating;
        // Every device gets the same heating state and a link credit of 2, which the tests treat
        // as answering; a test silences one device by setting its credit to 0.
        for (const auto& device : kernel->Devices().Snapshot()) {
            device->SetState(running);
            device->SetLinkCredit(2);
        }
        return kernel;
    }

    static std::shared_ptr<CDevice> Device(CKernel& kernel, int index) {
        // An empty result from At becomes nullptr.
        return kernel.Devices().At(index).value_or(nullptr);
    }

    // The file is read from the name the protocol holds now, so call this only while a protocol is
    // open.
    std::string Protocol(const CDevice& device) { return ReadUtf8(folder / device.Protocol().FileName()); }
};

// Device 1 has a link credit of 0, so it is skipped and gets no file.
TEST_F(KernelProtocolsTest, TheLoggingTickServesAnsweringDevicesFromTheLastToTheFirst) {
    auto kernel = QuietKernelAllRunning();
    Device(*kernel, 1)->SetLinkCredit(0);  // the section does not answer

    kernel->LogProtocols();
    // The clock moves on at each file opened: the last device opened first.
    EXPECT_EQ(Device(*kernel, 2)->Protocol().FileName(), "0210-2013-03-05-14-07-09.csv");
    EXPECT_EQ(Device(*kernel, 1)->Protocol().FileName(), "");
    EXPECT_EQ(Device(*kernel, 0)->Protocol().FileName(), "0110-2013-03-05-14-07-10.csv");
    EXPECT_NE(
        Protocol(*Device(*kernel, 0)).find(";;;;\"Группа: Печь 1\"\r\n;;;;\"Устройство: Зона 1 П01С1\"\r\n"),
        std::string::npos);

    // A second tick adds a row to each open file; the folder still holds only the two files, so a
    // tick opens no new file while one is open.
    kernel->LogProtocols();
    EXPECT_EQ(Device(*kernel, 0)->Protocol().RowCount(), 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

TEST_F(KernelProtocolsTest, EveryFileThatGotRowsIsSyncedOncePerTickAndAtItsEnd) {
    auto kernel = QuietKernelAllRunning();
    // PrtclPer=2 writes a row only at every second tick: ticks one and three write, tick two
    // writes nothing.
    for (const auto& device : kernel->Devices().Snapshot()) device->Protocol().SetPrtclPer(2);
    Device(*kernel, 1)->SetLinkCredit(0);
    testing_support::SyncSpy spy;
    // Every recorded call must be fdatasync; the spy is cleared after reading, so each check
    // counts only the last tick.
    const auto syncedFiles = [&] {
        std::multiset<std::string> names;
        for (const auto& call : spy.Calls()) {
            EXPECT_EQ(call.function, "fdatasync");
            names.insert(call.path.filename().string());
        }
        spy.Clear();
        return names;
    };
    const auto zone = Device(*kernel, 0);
    const auto other = Device(*kernel, 2);

    const auto tick = [&] {
        kernel->LogProtocols();
        kernel->SyncRows();  // the syncs run on a thread of their own
    };
    tick();  // header and first row in both answering zones
    EXPECT_EQ(syncedFiles(),
              (std::multiset<std::string>{zone->Protocol().FileName(), other->Protocol().FileName()}));
    tick();  // no row at odd ticks: nothing to sync
    EXPECT_EQ(syncedFiles(), std::multiset<std::string>{});
    tick();
    EXPECT_EQ(syncedFiles().size(), 2u);

    const std::string name = zone->Protocol().FileName();
    // Closing for no answer gives two syncs: the protocol file and the ledger, one each.
    zone->ResetForNoAnswer();  // the no-answer row is synced before the file closes, then its seal
    EXPECT_EQ(syncedFiles(), (std::multiset<std::string>{name, seal::kLedgerFileName}));
}

// Destroying the kernel closes the protocol that the test still holds through its shared pointer,
// so the name is empty afterwards, and the file ends with the dashed tail rather than the
// no-answer or sleep text.
TEST_F(KernelProtocolsTest, TheEndOfTheKernelClosesOpenProtocolsWithoutAnEndLine) {
    auto kernel = QuietKernelAllRunning();
    kernel->LogProtocols();
    const auto held = Device(*kernel, 0);
    const auto name = held->Protocol().FileName();
    kernel.reset();
    EXPECT_EQ(held->Protocol().FileName(), "");
    EXPECT_TRUE(EndsWith(ReadUtf8(folder / name), "  ------\"\r\n"));
}

TEST_F(KernelProtocolsTest, TheSleepStopsTheTimerEndsEveryProtocolAndTheResumeRestartsTheTimer) {
    RunSession session(QuietKernelAllRunning());
    CKernel& kernel = *session.Kernel();
    kernel.LogProtocols();
    std::vector<std::string> names;
    for (const auto& device : kernel.Devices().Snapshot()) names.push_back(device->Protocol().FileName());

    // The timer is enabled before Sleep, so Resume has an enabled state to restore.
    session.LoggingTimer().SetEnabled(true);
    session.Sleep();
    EXPECT_TRUE(session.Suspended());
    EXPECT_FALSE(session.LoggingTimer().Enabled());
    for (const auto& name : names) EXPECT_TRUE(EndsWith(ReadUtf8(folder / name), kSleepMarker)) << name;
    for (const auto& device : kernel.Devices().Snapshot()) EXPECT_EQ(device->Protocol().FileName(), "");
    session.Sleep();  // told twice: nothing more to close, the timer stays as remembered

    // The devices are still in the heating state, so the re-enabled timer opens a new protocol at
    // its next tick.
    session.Resume();
    EXPECT_FALSE(session.Suspended());
    EXPECT_TRUE(session.LoggingTimer().Enabled());
    // Still running: the next tick starts a new protocol.
    EXPECT_TRUE(WaitUntil([&] { return !Device(kernel, 0)->Protocol().FileName().empty(); }));
    // The timer is switched off before the session is destroyed at the end of the test.
    session.LoggingTimer().SetEnabled(false);
}

TEST_F(KernelProtocolsTest, ATimerStoppedBeforeTheSleepStaysStoppedAfterIt) {
    // A new session's logging timer starts disabled; Sleep records that state, and Resume restores
    // it, so the timer stays off.
    RunSession session(QuietKernelAllRunning());
    session.Resume();  // a resume without a suspend changes nothing
    EXPECT_FALSE(session.LoggingTimer().Enabled());
    session.Sleep();
    session.Resume();
    EXPECT_FALSE(session.LoggingTimer().Enabled());
}

// A timer of the window or the headless mode, added to the run.
struct SwitchSpy final : SwitchTimer {
    // The spy keeps only the last value passed to SetEnabled.
    bool on = false;
    bool Enabled() const override { return on; }
    void SetEnabled(bool enabled) override { on = enabled; }
};

TEST_F(KernelProtocolsTest, TheRunStartsWithItsLineAndTimerAndEndsOnceWithTimersPollingPlantAndLine) {
    WritePlant();
    RunSession session(MakeKernel());
    SwitchSpy composers;
    session.AddTimer(composers);
    composers.SetEnabled(true);
    // An empty string from Start means success; starting enables the logging timer and logs only
    // the start message.
    EXPECT_EQ(session.Start(), "");
    EXPECT_TRUE(session.LoggingTimer().Enabled());
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Запуск приложения."}));

    // Devices.set is removed before End, so its reappearance shows that End writes the device list
    // again.
    std::filesystem::remove(dir / "Devices.set");
    session.End();
    EXPECT_EQ(session.Kernel(), nullptr);
    EXPECT_FALSE(session.LoggingTimer().Enabled());
    EXPECT_FALSE(composers.on);
    EXPECT_TRUE(std::filesystem::exists(dir / "Devices.set"));
    EXPECT_EQ(log.Messages().back(), "Завершение работы.");
    // After End, further End, Sleep, Resume and Tick calls neither turn the added timer back on
    // nor log the end message a second time.
    session.End();  // once only
    session.Sleep();
    session.Resume();
    session.Tick();
    EXPECT_FALSE(composers.on);
    EXPECT_EQ(log.Count("Завершение работы."), 1);
}

TEST_F(KernelProtocolsTest, ARunIsLoggedWhilePolledAndEndsWithTheNoAnswerRowWhenTheControllerFallsSilent) {
    WritePlant();
    // Only address 0x02 gets a controller, running program 1 with one step: setpoint 800, hold 60,
    // rate 10.
    plant.AddDirectController(0x02);
    plant.SetProgram(0x02, 1, 1, {{800, 60, 10}});
    plant.SetTemperature(0x02, 1, 100.0);
    plant.Start(0x02, 1, 1, 1);
    auto kernel = MakeKernel();
    const auto zone = Device(*kernel, 2);
    // The LogTimer drives the logging ticks while the kernel's polling thread talks to the plant.
    LogTimer logTimer(*kernel);
    logTimer.Start();
    ASSERT_TRUE(WaitUntil([&] { return zone->Protocol().RowCount() >= 2; }));
    const std::string name = zone->Protocol().FileName();
    EXPECT_EQ(Device(*kernel, 0)->Protocol().FileName(), "") << "address 0x01 has no controller";

    // The silent fault stops the controller from answering, and the zone's protocol is closed once
    // the zone is no longer answering.
    plant.SetFault(0x02, {plantsim::FaultKind::Silent, 0});
    ASSERT_TRUE(WaitUntil([&] { return zone->Protocol().FileName().empty(); }));
    logTimer.Stop();
    const std::string text = ReadUtf8(folder / name);
    // The row shows the temperature of 100 with a decimal comma.
    EXPECT_NE(text.find(" ; 0100,00000 ; 0000,00000;;\" 01  01   НАГРЕВ "), std::string::npos) << text;
    EXPECT_TRUE(EndsWith(text, ";;;\"  ------  --  -- НЕТ ОТВЕТА --------  ------\"\r\n")) << text;
    // Exactly one .csv file means no new protocol was opened after the no-answer row; the ledger
    // file is written alongside it.
    int protocols = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        protocols += entry.path().extension() == ".csv";
    EXPECT_EQ(protocols, 1) << "no file after the no-answer row";
    EXPECT_TRUE(std::filesystem::exists(folder / seal::kLedgerFileName));
}

TEST_F(KernelProtocolsTest, TheRunningProgramIsWrittenBesideTheProtocolAgainWhenAStepChangesAndSealedWithIt) {
    WritePlant();
    plant.AddDirectController(0x02);
    plant.SetProgram(0x02, 1, 1, {{800, 60, 10}, {500, 30, 20}});
    plant.SetTemperature(0x02, 1, 100.0);
    plant.Start(0x02, 1, 1, 1);
    auto kernel = MakeKernel();
    const auto zone = Device(*kernel, 2);
    LogTimer logTimer(*kernel);
    logTimer.Start();
    ASSERT_TRUE(WaitUntil([&] { return !zone->Protocol().FileName().empty(); }));
    const std::filesystem::path protocol = folder / zone->Protocol().FileName();
    const std::filesystem::path sidecar = seal::SidecarPath(protocol);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(sidecar); })) << "no sidecar";
    // Each "Read=" line is cut through its CRLF, and the search resumes at the same position, so
    // consecutive Read lines are all removed.
    const auto steps = [&] {  // the sidecar without its read times
        std::string text = ReadUtf8(sidecar);
        for (auto at = text.find("Read="); at != std::string::npos; at = text.find("Read=", at))
            text.erase(at, text.find("\r\n", at) + 2 - at);
        return text;
    };
    // The step fields mirror {800, 60, 10} and {500, 30, 20}; the rate is written with one
    // decimal, as 10.0 and 20.0.
    EXPECT_EQ(steps(),
              "[Program]\r\nProgram=1\r\nStartStep=1\r\nDevice=Зона 2\r\nAddress=2\r\nWorkZone=1\r\n"
              "HeatSection=0\r\nHoldUnit=0\r\nSpeedUnit=0\r\nPrtclPer=1\r\n"
              "[Step1]\r\nSetpoint=800\r\nHold=60\r\nRate=10.0\r\n[Step2]\r\nSetpoint=500\r\nHold=30\r\nRate="
              "20.0\r\n");
    // The read time written in the sidecar comes from the counting clock.
    EXPECT_NE(ReadUtf8(sidecar).find("Read=05.03.2013 14:"), std::string::npos) << ReadUtf8(sidecar);

    // A step written from the console during the run: the sidecar follows.
    StepRecord edited = zone->StepRecordAt(1, 2);
    edited.Setpoint = 550;
    zone->SetStepRecordAt(1, 2, edited);
    ASSERT_TRUE(WaitUntil([&] { return steps().find("Setpoint=550") != std::string::npos; })) << steps();

    plant.SetFault(0x02, {plantsim::FaultKind::Silent, 0});
    ASSERT_TRUE(WaitUntil([&] { return zone->Protocol().FileName().empty(); }));
    logTimer.Stop();
    // Closing the protocol adds one ledger entry whose progSha256 equals the SHA-256 of the
    // sidecar as it stands then, so the edited sidecar is the one sealed.
    const auto ledger = seal::CheckLedger(testing_support::ReadFileBytes(folder / seal::kLedgerFileName));
    ASSERT_EQ(ledger.entries.size(), 1u);
    EXPECT_EQ(ledger.entries[0].progSha256, seal::Sha256Hex(testing_support::ReadFileBytes(sidecar)));
}

TEST_F(KernelProtocolsTest, TheRegisterProtocolPollsZonesAndSectionsAndFillsTheTexts) {
    plantsim::Plant tavir{plantsim::LineProtocol::Register};
    // The counts 20 and 10 given here come back as the zone's ProgramCount and StepCount.
    tavir.AddRegisterController(0x01, 1, 2, 20, 10);
    tavir.SetTemperature(0x01, 1, 300.0);
    // Error code 3 on the zone is expected to show up as the zone's state text.
    tavir.SetErrorCode(0x01, 1, 3);
    WritePlant("taviropc");
    auto kernel = MakeKernel(&tavir);
    const auto zone = Device(*kernel, 0);
    const auto section = Device(*kernel, 1);
    ASSERT_TRUE(WaitUntil([&] {
        return zone->Answering() && section->Answering() && zone->State().Temperature == 300.0f &&
               section->State().Temperature == 301.5f && section->State().Temperature2 == 321.5f;
    }));
    EXPECT_EQ(zone->ProgramCount.load(), 20);
    EXPECT_EQ(zone->StepCount.load(), 10);
    EXPECT_EQ(zone->State().Error, 3);
    EXPECT_EQ(zone->StateText.Get(), "Авария");
    // No controller answers at address 2, so that zone's link credit drops to 0.
    EXPECT_EQ(Device(*kernel, 2)->LinkCredit(), 0);

    EXPECT_EQ(kernel->AlertText().Get(), "");
    // Until a step is read, the alert text stays empty; queuing a read of step 1 of program 1
    // makes the kernel set it.
    zone->Append(kReadStep, 1, 1);
    EXPECT_TRUE(WaitUntil([&] { return kernel->AlertText().Get() == "Перегрев печи"; }));
}

}  // namespace
