// The program settings applied to a running kernel on the simulated plant (in process).

#include "thermodesk/console/dialogs/ApplyProgramSettings.h"

#include <gtest/gtest.h>

#include "common/ini/ProfileFile.h"
#include "plantsim/model/InProcessChannel.h"
#include "tests/thermodesk/kernel/KernelTestSupport.h"
#include "tests/thermodesk/opc/SimulatedOpcServer.h"
#include "thermodesk/kernel/CKernel.h"
#include "thermodesk/kernel/OpcStartUp.h"

namespace {

using namespace thermodesk;
using namespace thermodesk::dialogs;
using kernel_testing::WaitUntil;

// The simulator's cable, remembering the port name and rate of every opening.
class RecordingChannel final : public serial::SerialChannel {
  public:
    // Every channel call goes to an in-process cable on the given plant, and only Open is also
    // recorded.
    explicit RecordingChannel(plantsim::Plant& plant) : cable_(plant) {}

    // Copies the list under the lock because Open can run on the kernel's side while the test
    // reads it.
    std::vector<std::pair<std::string, std::uint32_t>> Opens() const {
        std::lock_guard lock(mutex_);
        return opens_;
    }

    serial::IoResult Open() override {
        {
            std::lock_guard lock(mutex_);
            // DeviceName and BaudRate are read at each opening, so every entry holds the settings
            // that opening used. The lock is released before the cable opens.
            opens_.emplace_back(DeviceName(), BaudRate());
        }
        return cable_.Open();
    }
    void Close() override { cable_.Close(); }
    bool IsOpen() const override { return cable_.IsOpen(); }
    serial::IoResult Read(std::span<std::uint8_t> buffer) override { return cable_.Read(buffer); }
    serial::IoResult Write(std::span<const std::uint8_t> bytes) override { return cable_.Write(bytes); }
    void PurgeInput() override { cable_.PurgeInput(); }
    void PurgeOutput() override { cable_.PurgeOutput(); }
    serial::IoResult SetDtr(bool on) override { return cable_.SetDtr(on); }
    serial::IoResult SetRts(bool on) override { return cable_.SetRts(on); }

  private:
    plantsim::InProcessChannel cable_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::uint32_t>> opens_;
};

// Plays the main window for the settings code. It counts form recreations, grid row resets and
// missing-file reports, and its fixed metrics end up in the ini.
class WindowStandIn final : public ProgramSettingsHost {
  public:
    std::filesystem::path file;
    CKernel* kernel = nullptr;
    bool readOnly = true;
    int formCreates = 0;
    int gridRowCounts = 0;
    int missingMessages = 0;

    bool ReadOnlyMode() const override { return readOnly; }
    void SetReadOnlyMode(bool on) override { readOnly = on; }
    // As the window's: in OPC mode the tag file, the station id and OpcReady.
    void RerunFormCreate() override {
        ++formCreates;
        // Starts OPC mode on the kernel with station id 7, so kernel must be set before any apply
        // that switches to OPC.
        StartOpcMode(*kernel, [] { return 7; });
    }
    void SetGridRowCounts() override { ++gridRowCounts; }
    // These three values come back from the ini as WindowCW, WindowCH and TopPanelH.
    WindowMetrics Window() const override { return {845, 734, 300}; }
    std::filesystem::path SettingsFile() const override { return file; }
    void SettingsFileMissing() override { ++missingMessages; }
};

class ApplySettings : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    kernel_testing::RecordingLog log;
    // The simulated controller speaks only the register line protocol. With the ini's dorvi
    // protocol it does not answer until the protocol is switched.
    plantsim::Plant plant{plantsim::LineProtocol::Register};
    std::unique_ptr<opc_testing::SimulatedOpcServer> opcServer;
    RecordingChannel* channel = nullptr;
    WindowStandIn window;
    std::unique_ptr<CKernel> kernel;

    void SetUp() override {
        // Controller 0x10, address 16 in Devices.set, reports 250 on channel 1, the temperature
        // the OPC test waits for.
        plant.AddRegisterController(0x10);
        plant.SetTemperature(0x10, 1, 250);
        opcServer = std::make_unique<opc_testing::SimulatedOpcServer>(
            plant, std::vector<plantsim::opcua::OpcSystem>{{"Furnace1", 0x10}});
        window.file = dir / "thermodesk.ini";
        kernel_testing::WriteCp1251Lines(window.file, {"[System]", "CommPort=/dev/ttyPLANT", "BaudRate=9600",
                                                       "ByteTime=50", "Attempts=3", "Protocol=dorvi"});
        // Device0 is the enabled work zone at 16 with HoldUnit 1 and SpeedUnit 3. Device1 at 17 is
        // disabled and must never get a queued command.
        kernel_testing::WriteCp1251Lines(
            dir / "Devices.set",
            {"[Group0]", "GraphSpd=60", "[Group0_Device0]", "Address=16", "WorkZone=1", "HoldUnit=1",
             "SpeedUnit=3", "SystemOPC=Furnace1", "[Group0_Device1]", "Address=17", "Enabled=0"});
        // The kernel owns the channel after the move, so this raw pointer is usable only while
        // kernel lives.
        auto cable = std::make_unique<RecordingChannel>(plant);
        channel = cable.get();
        KernelSetup setup;
        setup.settingsFile = window.file;
        setup.devicesFile = dir / "Devices.set";
        setup.channel = std::move(cable);
        setup.log = &log;
        setup.idlePause = std::chrono::milliseconds(5);
        setup.opc.transport = std::make_unique<opc_testing::ForwardingTransport>(*opcServer);
        setup.opc.programFile = dir / "thermodesk";
        kernel = std::make_unique<CKernel>(std::move(setup));
        window.kernel = kernel.get();
    }

    // Destroys the kernel while the log, plant, OPC server, window and files it uses all still
    // exist.
    void TearDown() override { kernel.reset(); }

    std::shared_ptr<CDevice> Zone() const { return *kernel->Devices().At(0); }
    std::shared_ptr<CDevice> Disabled() const { return *kernel->Devices().At(1); }
    std::optional<std::string> Ini(const char* key) const {
        return ini::ProfileFile(window.file).Read("System", key);
    }

    // Starts from what the dialog would show, so each test changes only the fields it names and
    // everything else is applied as it was.
    void Apply(const std::function<void(ProgramSettings&)>& change) {
        ProgramSettings choice = CurrentProgramSettings(*kernel, window);
        change(choice);
        ApplyProgramSettings(choice, *kernel, window);
    }
};

TEST_F(ApplySettings, TheDialogIsFilledFromTheRunningProgram) {
    kernel->SetRemote({"host", "user", "pass"});
    window.readOnly = false;
    EXPECT_EQ(CurrentProgramSettings(*kernel, window),
              (ProgramSettings{"/dev/ttyPLANT", 9600, ProtocolKind::Dorvi, "host", "user", "pass", false}));
}

TEST_F(ApplySettings, TheRegisterProtocolReplacesTheDirectOneAndTheControllerAnswers) {
    // A full second without an answer under dorvi shows that the protocol switch below is what
    // makes the zone answer.
    EXPECT_FALSE(WaitUntil([&] { return Zone()->Answering(); }, std::chrono::seconds(1)))
        << "a register controller does not understand the direct protocol";
    const std::size_t opens = channel->Opens().size();

    Apply([](ProgramSettings& s) { s.protocol = ProtocolKind::TavirOpc; });
    EXPECT_EQ(kernel->Protocol(), ProtocolKind::TavirOpc);
    EXPECT_TRUE(kernel->Polling());
    // Waits until the zone answers and reports 16 programs, read over the register protocol.
    EXPECT_TRUE(WaitUntil([&] { return Zone()->Answering() && Zone()->ProgramCount.load() == 16; }));
    EXPECT_EQ(channel->Opens().size(), opens) << "the open port stays open";
    EXPECT_EQ(Ini("Protocol"), "taviropc");
    EXPECT_EQ(Zone()->HoldUnit.load(), 1) << "units change only with a switch to OPC";
}

TEST_F(ApplySettings, ANewRateReopensThePortAtThatRate) {
    Apply([](ProgramSettings& s) { s.baudRate = 57600; });
    const auto opens = channel->Opens();
    // The list must hold at least the first open at 9600 and, last, a reopen at 57600. Other opens
    // may lie between them.
    ASSERT_GE(opens.size(), 2u);
    EXPECT_EQ(opens.front(), (std::pair<std::string, std::uint32_t>{"/dev/ttyPLANT", 9600}));
    EXPECT_EQ(opens.back(), (std::pair<std::string, std::uint32_t>{"/dev/ttyPLANT", 57600}));
    EXPECT_TRUE(kernel->Polling());
    EXPECT_EQ(Ini("BaudRate"), "57600");
    EXPECT_EQ(Ini("CommPort"), "/dev/ttyPLANT");

    // Changing only the port name reopens it as well, and the rate set before is kept.
    Apply([](ProgramSettings& s) { s.portName = "/dev/ttyOTHER"; });
    EXPECT_EQ(channel->Opens().back(), (std::pair<std::string, std::uint32_t>{"/dev/ttyOTHER", 57600}));
    EXPECT_EQ(Ini("CommPort"), "/dev/ttyOTHER");
}

TEST_F(ApplySettings, TheSameSettingsAgainRestartNothingButIdentifyEveryEnabledDevice) {
    kernel->StopPolling();  // the queues then keep what the settings append
    const std::size_t opens = channel->Opens().size();
    Apply([](ProgramSettings&) {});
    EXPECT_FALSE(kernel->Polling()) << "no new polling thread";
    EXPECT_EQ(channel->Opens().size(), opens);
    // Applying the same settings queues exactly one identify command on each enabled device and
    // none on the disabled one.
    EXPECT_EQ(Zone()->Queue().Snapshot(), (std::vector<CCommand>{{kIdentify, 0, 0}}));
    EXPECT_EQ(Disabled()->Queue().Count(), 0);
    // Grid row counts are set once and the window metrics are saved even when nothing restarts.
    EXPECT_EQ(window.gridRowCounts, 1);
    EXPECT_EQ(window.formCreates, 0);
    EXPECT_EQ(Ini("WindowCW"), "845");
    EXPECT_EQ(Ini("WindowCH"), "734");
    EXPECT_EQ(Ini("TopPanelH"), "300");
}

TEST_F(ApplySettings, StartAndStopPermissionAndTheRemoteLogin) {
    Apply([](ProgramSettings& s) {
        s.readOnly = false;
        s.remoteHost = "10.1.2.3";
        s.remoteUser = "оператор";
        s.remotePassword = "пароль";
    });
    EXPECT_FALSE(window.readOnly);
    EXPECT_EQ(Ini("ReadOnly"), "0");
    EXPECT_EQ(kernel->Remote().host, "10.1.2.3");
    EXPECT_EQ(Ini("RemUser"), "оператор");
    EXPECT_EQ(Ini("RemPass"), "пароль");
    // The file holding the remote login is left with owner read and write only.
    EXPECT_EQ(std::filesystem::status(window.file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0600));
    // No log line may contain the password.
    for (const std::string& line : log.Messages()) EXPECT_EQ(line.find("пароль"), std::string::npos) << line;

    Apply([](ProgramSettings& s) { s.readOnly = true; });
    EXPECT_TRUE(window.readOnly);
    EXPECT_EQ(Ini("ReadOnly"), "1");
}

TEST_F(ApplySettings, SwitchingToOpcPollsThroughTheServerWithMinutesAndBack) {
    Apply([](ProgramSettings& s) { s.protocol = ProtocolKind::Opc; });
    EXPECT_EQ(kernel->Protocol(), ProtocolKind::Opc);
    // In OPC mode the serial port is closed.
    EXPECT_FALSE(kernel->Port().Channel().IsOpen());
    EXPECT_EQ(window.formCreates, 1);
    // The switch to OPC sets both units to 2, from the 1 and 3 in Devices.set.
    EXPECT_EQ(Zone()->HoldUnit.load(), 2);
    EXPECT_EQ(Zone()->SpeedUnit.load(), 2);
    EXPECT_EQ(Ini("Protocol"), "opc");
    ASSERT_NE(kernel->Opc(), nullptr);
    // The tag file takes programFile's name with the .opc extension.
    EXPECT_TRUE(std::filesystem::exists(dir / "thermodesk.opc"))
        << "the tag file, written by FormCreate again";
    EXPECT_TRUE(WaitUntil([&] { return Zone()->Answering() && Zone()->State().Temperature == 250.0f; }))
        << "the zone answers through the OPC server";

    // In OPC mode a new rate is only kept; the port stays closed.
    const std::size_t opens = channel->Opens().size();
    Apply([](ProgramSettings& s) { s.baudRate = 115200; });
    EXPECT_EQ(channel->Opens().size(), opens);
    // The new rate is kept on the unopened channel.
    EXPECT_EQ(kernel->Port().Channel().BaudRate(), 115200u);

    Apply([](ProgramSettings& s) { s.protocol = ProtocolKind::TavirOpc; });
    EXPECT_EQ(kernel->Opc(), nullptr);
    EXPECT_TRUE(kernel->Port().Channel().IsOpen());
    // Leaving OPC reopens the port at the rate kept while in OPC mode, without another form
    // recreation.
    EXPECT_EQ(channel->Opens().back(), (std::pair<std::string, std::uint32_t>{"/dev/ttyPLANT", 115200}));
    EXPECT_EQ(window.formCreates, 1);
    // Drops any credit left from OPC polling, so the next answer must come over the serial line.
    Zone()->SetLinkCredit(0);
    EXPECT_TRUE(WaitUntil([&] { return Zone()->Answering(); })) << "through the serial line again";
}

TEST_F(ApplySettings, AMissingSettingsFileIsReportedAndTheSettingsStayApplied) {
    // Without the file the apply still takes effect on the window and is reported once, and the
    // file is not created again.
    std::filesystem::remove(window.file);
    Apply([](ProgramSettings& s) { s.readOnly = false; });
    EXPECT_EQ(window.missingMessages, 1);
    EXPECT_FALSE(window.readOnly);
    EXPECT_FALSE(std::filesystem::exists(window.file));
}

}  // namespace
