// The window's dialogs opened as the tree and the menu open them, on the window's logic polling a
// plantsim process through a pseudo-terminal: what the operator changes reaches the running program,
// the simulator and the files.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "common/frame/PosixSerialChannel.h"
#include "common/ini/ProfileFile.h"
#include "tests/e2e/thermodesk/ChildProcess.h"
#include "tests/e2e/thermodesk/E2EFiles.h"
#include "tests/thermodesk/console/mainwindow/ConsoleFixture.h"
#include "tests/thermodesk/ui/dialogs/DialogDriver.h"
#include "thermodesk/ui/dialogs/ConsoleDialogs.h"

namespace {

using namespace std::chrono_literals;
using namespace thermodesk;
using namespace dialog_testing;

// Polls until `condition` holds, the window's events running meanwhile.
bool Eventually(const std::function<bool()>& condition) {
    // A 20 s bound, long enough for the plant to answer at its simulated pace.
    return QTest::qWaitFor(condition, 20000);
}

// Drives MainConsole directly, with a bare QWidget as dialog parent, a recording host and flag
// timers, so the tests call console methods such as RefreshView themselves.
class ConsoleDialogsOnPlant : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    std::filesystem::path link = dir / "link";
    std::unique_ptr<e2e::ChildProcess> plantsim;
    kernel_testing::RecordingLog log;
    console_testing::RecordingHost host;
    console_testing::FlagTimer uiTimer, indTimer, watchdogTimer;
    AnsweringChoosers choosers;
    QWidget window;
    std::unique_ptr<MainConsole> console;
    std::unique_ptr<ui::ConsoleDialogs> dialogs;

    void TearDown() override {
        // The dialogs go first because they were built on *console.
        dialogs.reset();
        console.reset();
    }

    // plantsim on `link` with `arguments`; ThermoDesk's files with `settings` and `plant`.
    void Start(const std::vector<std::string>& arguments, const std::vector<std::string>& settings,
               const std::vector<std::string>& plantLines) {
        // plantsim comes from the test binaries' directory, runs in the temp directory and writes
        // its stderr to plantsim.err.
        std::vector<std::string> argv{e2e::BinDir() + "/plantsim", "--link", link.string(),
                                      "--status-interval", "0"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        plantsim = std::make_unique<e2e::ChildProcess>(argv, dir.Path(), dir / "plantsim.err");
        ASSERT_TRUE(
            plantsim->WaitForLine([](const std::string& l) { return l.rfind("ready ", 0) == 0; }, 10s));

        // The console starts at 19200 baud, which the rate test later moves.
        std::vector<std::string> ini{"[System]",       "CommPort=" + link.string(),
                                     "BaudRate=19200", "ByteTime=100",
                                     "Attempts=3",     "Validity=10"};
        ini.insert(ini.end(), settings.begin(), settings.end());
        kernel_testing::WriteCp1251Lines(dir / "td.ini", ini);
        kernel_testing::WriteCp1251Lines(dir / "Devices.set", plantLines);

        ConsoleSetup setup;
        setup.settingsFile = dir / "td.ini";
        setup.devicesFile = dir / "Devices.set";
        setup.channel = std::make_unique<serial::PosixSerialChannel>();
        setup.log = &log;
        // The link is second in the port list, so the settings dialog shows it at index 1.
        setup.portList = {"/dev/ttyS0", link.string()};
        console = std::make_unique<MainConsole>(std::move(setup), host,
                                                UiTimers{&uiTimer, &indTimer, &watchdogTimer});
        // StartUp runs before the dialogs are made. SetDialogLauncher then lets the console's menu
        // and tree actions open them.
        console->StartUp();
        dialogs = std::make_unique<ui::ConsoleDialogs>(&window, *console, choosers);
        console->SetDialogLauncher(dialogs.get());
    }

    TreeItem& Group() { return *console->Tree().Roots()[0]; }
    TreeItem& Zone() { return *Group().children[0]; }

    void Select(TreeItem& item) {
        // Selection then click, the order in which the tree delivers them.
        console->TreeChange(item.handle);
        console->TreeClick();
    }

    // Sends a command and keeps the last line starting with prefix until "ok" or an "error..."
    // line, within 5 s. Returns an empty string if no such line came.
    std::string Plantsim(const std::string& command, const std::string& prefix) {
        plantsim->WriteLine(command);
        std::string answer;
        plantsim->WaitForLine(
            [&](const std::string& l) {
                if (l.rfind(prefix, 0) == 0) answer = l;
                return l == "ok" || l.rfind("error", 0) == 0;
            },
            5s);
        return answer;
    }

    std::optional<std::string> Ini(const char* key) const {
        // Read back from td.ini on disk, so the test sees what was saved and not what is held in
        // memory.
        return ini::ProfileFile(dir / "td.ini").Read("System", key);
    }

    // Runs the settings dialog from the menu with `act` on it before OK.
    bool ProgramSettings(const std::function<void(QWidget&)>& act) {
        // Opens the settings dialog as the menu does, applies act, then presses Button2 (OK), and
        // returns WithModal's result.
        return WithModal([&] { console->Dialogs().ProgramSettings(); },
                         [&](QWidget& dialog) {
                             act(dialog);
                             Child<QPushButton>(dialog, "Button2").click();
                         });
    }
};

// One group and one zone at address 1, both with GraphSpd 60 and GraphMax 1000.
const std::vector<std::string> kDirectPlant = {"[Group0]",      "Caption=Печь 1",   "GraphSpd=60",
                                               "GraphMax=1000", "[Group0_Device0]", "Caption=Зона (%T)",
                                               "Address=1",     "GraphSpd=60",      "GraphMax=1000"};

TEST_F(ConsoleDialogsOnPlant, TheTreesEditOpensTheDeviceDialogAndANewAddressReachesTheOtherController) {
    // Controller 0x01 reads 300 and 0x02 reads 700, so the temperature shows which controller the
    // zone is talking to.
    Start({"--controller", "0x01:temp=300", "--controller", "0x02:temp=700"}, {"ReadOnly=0"}, kDirectPlant);
    Select(Zone());
    EXPECT_TRUE(console->MenuForSelected().editEnabled);
    ASSERT_TRUE(Eventually(
        [&] { return Zone().device->Answering() && Zone().device->State().Temperature == 300.0f; }));

    ASSERT_TRUE(WithModal([&] { console->EditSelected(); },
                          [&](QWidget& dialog) {
                              EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Параметры устройства"));
                              // The value typed into Edit_Preffix becomes the zone's address: 2
                              // after OK.
                              TypeAndLeave(Child<QLineEdit>(dialog, "Edit_Preffix"), QStringLiteral("2"));
                              TypeAndLeave(Child<QLineEdit>(dialog, "Edit_Caption"),
                                           QString::fromUtf8("Зона Б (%T)"));
                              Child<QPushButton>(dialog, "Button2").click();
                          }));
    EXPECT_EQ(Zone().device->Address(), 2);
    ASSERT_TRUE(Eventually([&] {
        return Zone().device->Answering() && Zone().device->State().Temperature == 700.0f;
    })) << "identified and read at the new address";
    const std::string saved = kernel_testing::ReadUtf8(dir / "Devices.set");
    // The saved caption is followed directly by the new address line, both ending in CRLF.
    EXPECT_NE(saved.find("Caption=Зона Б (%T)\r\nAddress=2\r\n"), std::string::npos) << saved;
    // The tree text is rebuilt only on RefreshView, then with %T filled from the 700 reading.
    console->RefreshView();
    EXPECT_EQ(Zone().text, "Зона Б (700.0 °С)");
}

TEST_F(ConsoleDialogsOnPlant, EnterOnAGroupOpensTheGroupDialogAndCancelKeepsEverything) {
    Start({"--controller", "0x01"}, {"ReadOnly=0"}, kDirectPlant);
    Select(Group());
    // 13 is the carriage-return code of Enter, which on a group opens the group dialog.
    ASSERT_TRUE(WithModal([&] { console->TreeKey(13); },
                          [&](QWidget& dialog) {
                              EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Параметры группы"));
                              auto& speed = Child<QLineEdit>(dialog, "SpinEdit_GraphSpd");
                              EXPECT_EQ(speed.text(), QStringLiteral("60"));
                              TypeAndLeave(speed, QStringLiteral("30"));
                              // Button3 cancels, so GraphSpd stays 60 although the field was
                              // edited to 30.
                              Child<QPushButton>(dialog, "Button3").click();
                          }));
    EXPECT_EQ(Group().group->GraphSpd.load(), 60);
    ASSERT_TRUE(WithModal([&] { console->TreeKey(13); },
                          [&](QWidget& dialog) {
                              TypeAndLeave(Child<QLineEdit>(dialog, "SpinEdit_GraphSpd"),
                                           QStringLiteral("30"));
                              Child<QPushButton>(dialog, "Button2").click();
                          }));
    EXPECT_EQ(Group().group->GraphSpd.load(), 30);
    // After OK the group stores 30 and the zone's graph takes it as its group rate.
    EXPECT_EQ(Zone().device->Graph().GroupRate(), 30u);
}

TEST_F(ConsoleDialogsOnPlant, ANewRateReopensThePortAndTheSimulatorSeesIt) {
    Start({"--controller", "0x01"}, {"ReadOnly=0"}, kDirectPlant);
    Select(Zone());
    ASSERT_TRUE(Eventually([&] { return Zone().device->Answering(); }));
    // plantsim's "line" command reports the rate it currently sees on the link.
    EXPECT_EQ(Plantsim("line", "line "), "line rate=19200");

    ASSERT_TRUE(ProgramSettings([](QWidget& dialog) {
        auto& port = Child<QComboBox>(dialog, "Edit_ComPort");
        EXPECT_EQ(port.currentIndex(), 1) << "the link is in the port list";
        auto& rate = Child<QComboBox>(dialog, "EditComSpeed");
        EXPECT_EQ(rate.currentText(), QStringLiteral("19200"));
        rate.setFocus();
        // Two steps down from 19200 land on 57600.
        QTest::keyClick(&rate, Qt::Key_Down);
        QTest::keyClick(&rate, Qt::Key_Down);
        EXPECT_EQ(rate.currentText(), QStringLiteral("57600"));
    }));
    // plantsim now reports 57600, so the port was reopened at the new rate. The settings file
    // holds the rate and the unchanged port.
    EXPECT_EQ(Plantsim("line", "line "), "line rate=57600");
    EXPECT_EQ(Ini("BaudRate"), "57600");
    EXPECT_EQ(Ini("CommPort"), link.string());
    Zone().device->SetLinkCredit(0);  // answering again proves the new port works
    EXPECT_TRUE(Eventually([&] { return Zone().device->Answering(); }));
    console->RefreshView();
    EXPECT_EQ(console->StatusTexts()[0],
              " Подключение: Протокол ДОРВИ (Порт: " + link.string() + " / 57600)");
}

TEST_F(ConsoleDialogsOnPlant, TheRegisterProtocolReplacesTheDirectOneAndTheSimulatorAnswersIt) {
    Start({"--protocol", "register", "--controller", "0x20:zones=1,temp=450"},
          {"ReadOnly=0", "Protocol=dorvi"}, {"[Group0]", "[Group0_Device0]", "Address=32", "WorkZone=1"});
    Select(Zone());
    // For 1.5 s no answer is expected while the console speaks the direct protocol.
    EXPECT_FALSE(QTest::qWaitFor([&] { return Zone().device->Answering(); }, 1500))
        << "the register controller ignores the direct protocol";

    ASSERT_TRUE(ProgramSettings([](QWidget& dialog) {
        auto& protocol = Child<QComboBox>(dialog, "CB_Protocol");
        protocol.setFocus();
        // One step down picks the register protocol, which is then saved under its own Protocol
        // value.
        QTest::keyClick(&protocol, Qt::Key_Down);
        EXPECT_EQ(protocol.currentText(), QString::fromUtf8("ТАВИР-OPC"));
    }));
    ASSERT_TRUE(Eventually(
        [&] { return Zone().device->Answering() && Zone().device->State().Temperature == 450.0f; }));
    EXPECT_EQ(Ini("Protocol"), "taviropc");
    const std::string status = Plantsim("status", "status 0x20.1 ");
    // The count after the 8-character "replies=" key must be positive, so plantsim really served
    // register requests.
    const auto replies = status.find("replies=");
    ASSERT_NE(replies, std::string::npos) << status;
    EXPECT_GT(std::stoull(status.substr(replies + 8)), 0u) << "the controller answered register requests";
    console->RefreshView();
    EXPECT_EQ(console->StatusTexts()[0].rfind(" Подключение: Протокол ТАВИР-OPC (Порт: ", 0), 0u);
}

TEST_F(ConsoleDialogsOnPlant, WithdrawingTheStartStopPermissionDisablesStartAndStop) {
    Start({"--controller", "0x01"}, {"ReadOnly=0"}, kDirectPlant);
    Select(Zone());
    // A known state must exist before RefreshView, or Stop would not yet be enabled.
    ASSERT_TRUE(Eventually([&] { return Zone().device->KnownState().has_value(); }));
    console->RefreshView();
    EXPECT_TRUE(console->Panel().stopEnabled);

    ASSERT_TRUE(ProgramSettings([](QWidget& dialog) {
        // ReadOnly=0 leaves the box ticked. Unticking it sets read-only mode, disables Start and
        // Stop and writes ReadOnly=1, and ticking it again writes 0.
        auto& allow = Child<QCheckBox>(dialog, "CB_AllowRunStop");
        EXPECT_TRUE(allow.isChecked());
        allow.click();
    }));
    EXPECT_TRUE(console->ReadOnlyMode());
    console->RefreshView();
    EXPECT_FALSE(console->Panel().startEnabled);
    EXPECT_FALSE(console->Panel().stopEnabled);
    EXPECT_EQ(Ini("ReadOnly"), "1");

    ASSERT_TRUE(
        ProgramSettings([](QWidget& dialog) { Child<QCheckBox>(dialog, "CB_AllowRunStop").click(); }));
    console->RefreshView();
    EXPECT_TRUE(console->Panel().stopEnabled);
    EXPECT_EQ(Ini("ReadOnly"), "0");
}

TEST_F(ConsoleDialogsOnPlant, TheAboutBoxFromTheMenu) {
    Start({"--controller", "0x01"}, {}, kDirectPlant);
    // The About box is opened from the menu path and closed with Button2.
    ASSERT_TRUE(WithModal([&] { console->Dialogs().About(); },
                          [](QWidget& about) {
                              EXPECT_EQ(Child<QLabel>(about, "stTitle").text(),
                                        QString::fromUtf8("ТАВИР Менеджер"));
                              Child<QPushButton>(about, "Button2").click();
                          }));
}

}  // namespace
