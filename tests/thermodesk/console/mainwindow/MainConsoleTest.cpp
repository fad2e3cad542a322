/*
 * Drives MainConsole through ConsoleFixture, which supplies the settings and device files, a
 * recording host, a fake clock (counter), stub timers and a simulated plant. Each test writes the
 * files and opens the console. It then calls the window's handlers (activation, close query and
 * close, power notices, tree and grid events, start and stop) in the order the window would. The
 * checks cover host events, log lines, timers and the file contents. Several tests use WaitUntil,
 * because commands reach the plant through the polling thread.
 */
#include "thermodesk/console/mainwindow/MainConsole.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/frame/PosixSerialChannel.h"
#include "tests/support/TestSupport.h"
#include "tests/thermodesk/console/mainwindow/ConsoleFixture.h"
#include "thermodesk/console/tree/TreeStatus.h"

namespace {

using namespace thermodesk;
using console_testing::ConsoleFixture;
using kernel_testing::ReadUtf8;
using kernel_testing::WaitUntil;

// The host records a message box as "kind: title | text". This one is the error shown when the
// settings file is missing.
const std::string kMissing = "error: Ошибка | Не найден файл конфигурации.\nПрограмма будет завершена.";
// The question asked before exiting; the host's answerOk decides the reply.
const std::string kQuestion = "ask: Внимание | Программа будет завершена.";

class MainConsoleTest : public ConsoleFixture {};

TEST_F(MainConsoleTest, StartUpBuildsTheTreeRunsTheTimersAndLogsTheStart) {
    WriteFiles();
    Open();
    ASSERT_FALSE(console->SettingsMissing());
    // The fixture's files give two groups, and the first holds two zones.
    EXPECT_EQ(console->Tree().GroupCount(), 2);
    EXPECT_EQ(Root(0).children.size(), 2u);
    // All five timers run after StartUp, including the graph and log switches kept inside
    // Timers().
    for (const SwitchTimer* timer :
         {&console->Timers().Ind(), &console->Timers().Log(), &console->Timers().Ui(),
          &console->Timers().Graph(), &console->Timers().Watchdog()}) {
        EXPECT_TRUE(timer->Enabled());
    }
    EXPECT_EQ(console->CurrentGroup(), Root(0).group);
    // Only the start message is logged; a working port adds nothing.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Запуск приложения."}));
    EXPECT_GE(host.Count("icons"), 1);
    EXPECT_EQ(console->StatusTexts()[0], " Подключение: Протокол ДОРВИ (Порт: /dev/plant / 115200)");
    // The panel's date and time come from the fixture's clock, written as day.month.year and
    // hh:mm:ss.
    EXPECT_EQ(console->Panel().date, "05.03.2013");
    EXPECT_EQ(console->Panel().time, "14:07:09");
}

TEST_F(MainConsoleTest, StatusBarNamesTheProtocolKind) {
    WriteFiles({"ReadOnly=0", "Protocol=taviropc", "RemHost=scada"});
    Open();
    // The Protocol setting picks the kind that is shown. RemHost is not shown for a serial kind.
    EXPECT_EQ(console->StatusTexts()[0], " Подключение: Протокол ТАВИР-OPC (Порт: /dev/plant / 115200)");
    // A change of kind at run time shows only after RefreshView. The OPC text names the server
    // instead of the port, and the second text stays empty with no active protocol.
    console->SetProtocol(ProtocolKind::Opc);
    console->RefreshView();
    EXPECT_EQ(console->StatusTexts()[0], " Подключение: Протокол OPC (Сервер: scada)");
    EXPECT_EQ(console->StatusTexts()[1], "");
}

TEST_F(MainConsoleTest, TheConnectionsToolTipSaysWhyThePortCannotBeUsed) {
    WriteFiles();
    Open();
    // The fixture's channel opens, so there is nothing to explain and the tip is empty.
    EXPECT_EQ(console->ConnectionToolTip(), "");

    // A real serial channel on a path that does not exist makes the open fail, so the tip must
    // give the reason.
    const std::string missing = (dir / "ttyUSB-none").string();
    kernel_testing::WriteCp1251Lines(Settings(), {"[System]", "CommPort=" + missing, "BaudRate=115200"});
    thermodesk::ConsoleSetup setup;
    setup.settingsFile = Settings();
    setup.devicesFile = dir / "Devices.set";
    setup.channel = std::make_unique<serial::PosixSerialChannel>();
    setup.log = &log;
    console =
        std::make_unique<MainConsole>(std::move(setup), host, UiTimers{&uiTimer, &indTimer, &watchdogTimer});
    console->StartUp();
    const std::string tip = console->ConnectionToolTip();
    // rfind at position 0 is a prefix test: the tip starts with the port name and then gives a
    // reason.
    EXPECT_EQ(tip.rfind("COM-порт " + missing + ": ", 0), 0u) << tip;
    EXPECT_TRUE(tip.ends_with(" (нет такого устройства: см. /dev/serial/by-id)")) << tip;
    // The port's trouble no longer applies under OPC, so the tip empties.
    console->SetProtocol(ProtocolKind::Opc);
    console->RefreshView();
    EXPECT_EQ(console->ConnectionToolTip(), "");
}

TEST_F(MainConsoleTest, MissingSettingsStopsBeforeTheWindow) {
    // No WriteFiles here. Without the settings file StartUp stops at once and logs nothing, not
    // even the start message.
    Open();
    EXPECT_TRUE(console->SettingsMissing());
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(MainConsoleTest, APortThatAnotherProgramHoldsOpensTheWindowAndSaysWhyInTheConnectionTip) {
    // A pseudo-terminal pair gives a real device path. A second channel holding its slave end open
    // plays the other program.
    testing_support::PtyPair line;
    serial::PosixSerialChannel otherProgram;
    otherProgram.SetDeviceName(line.SlavePath());
    ASSERT_TRUE(otherProgram.Open().Ok());
    WriteFiles();
    kernel_testing::WriteCp1251Lines(Settings(),
                                     {"[System]", "CommPort=" + line.SlavePath(), "BaudRate=115200"});
    thermodesk::ConsoleSetup setup;
    setup.settingsFile = Settings();
    setup.devicesFile = dir / "Devices.set";
    setup.channel = std::make_unique<serial::PosixSerialChannel>();
    setup.log = &log;
    console =
        std::make_unique<MainConsole>(std::move(setup), host, UiTimers{&uiTimer, &indTimer, &watchdogTimer});
    console->StartUp();

    // A busy port is not a start failure: the window comes up with its timers, and the reason goes
    // both to the tip and to the log.
    EXPECT_EQ(console->StartFailureText(), "");
    EXPECT_TRUE(uiTimer.on);
    const std::string busy = "COM-порт " + line.SlavePath() + " занят другой программой";
    EXPECT_EQ(console->ConnectionToolTip(), busy);
    const auto messages = log.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), busy), messages.end());
}

TEST_F(MainConsoleTest, ASignalDuringTheLoadEndsTheStartBeforeTheWindowAndKeepsThePlant) {
    WriteFiles();
    const std::string plantFile = testing_support::ReadFileBytes(dir / "Devices.set");
    // The flag is set before the console is built, so the load is stopped inside the constructor
    // itself.
    const std::atomic<bool> signalled{true};
    thermodesk::ConsoleSetup setup;
    setup.settingsFile = Settings();
    setup.devicesFile = dir / "Devices.set";
    setup.channel = std::make_unique<serial::PosixSerialChannel>();
    setup.log = &log;
    setup.interrupt = &signalled;
    console =
        std::make_unique<MainConsole>(std::move(setup), host, UiTimers{&uiTimer, &indTimer, &watchdogTimer});

    EXPECT_TRUE(console->Interrupted());
    // Destroying the interrupted console must not rewrite the devices file or leave a backup of
    // it.
    console.reset();
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "Devices.set"), plantFile);
    EXPECT_FALSE(std::filesystem::exists(dir / "Devices.bak"));
}

TEST_F(MainConsoleTest, EveryActivationMinimisesToTheTrayWithSlashTAndSelectsTheFirstNode) {
    WriteFiles();
    Open(true);
    // With /t, every activation minimises to the tray again and puts the selection back on the
    // first root, even after another root was picked.
    console->FormActivate();
    EXPECT_EQ(host.Count("tray"), 1);
    EXPECT_EQ(console->Selected(), &Root(0));
    console->TreeChange(Root(1).handle);
    console->FormActivate();
    EXPECT_EQ(host.Count("tray"), 2);
    EXPECT_EQ(console->Selected(), &Root(0));
}

TEST_F(MainConsoleTest, ActivationWithoutSlashTOnlySelects) {
    WriteFiles();
    Open(false);
    console->FormActivate();
    EXPECT_EQ(host.Count("tray"), 0);
    EXPECT_EQ(console->Selected(), &Root(0));
    EXPECT_EQ(indTimer.restarts, 2) << "the selection restarts the blinking";
}

TEST_F(MainConsoleTest, CancelKeepsEveryTimerAndThePolling) {
    WriteFiles();
    Open();
    // Refusing the exit question must leave polling and every timer running.
    host.answerOk = false;
    EXPECT_FALSE(console->CloseQuery());
    EXPECT_EQ(host.events.back(), kQuestion);
    EXPECT_EQ(host.Count("busy"), 0);
    EXPECT_TRUE(console->Kernel()->Polling());
    EXPECT_TRUE(uiTimer.on && indTimer.on && watchdogTimer.on);
    EXPECT_TRUE(console->Timers().Graph().Enabled());
    EXPECT_TRUE(console->Timers().Log().Enabled());
    EXPECT_FALSE(console->Closing());
    // The window and graph sizes are written to the settings even though the close was cancelled.
    const std::string settings = ReadUtf8(Settings());
    EXPECT_NE(settings.find("WindowCW=845"), std::string::npos) << settings;
    EXPECT_NE(settings.find("WindowCH=700"), std::string::npos);
    EXPECT_NE(settings.find("GraphHeight=345"), std::string::npos);
}

TEST_F(MainConsoleTest, OkStopsPollingUnderTheBusyWindowThenTheCloseSavesAndLogs) {
    WriteFiles();
    Open();
    // The edited detail text enters the history, which CloseQuery saves before it stops polling.
    console->RecordTextEdited(kDetailField, "Вал 7");
    EXPECT_TRUE(console->CloseQuery());
    // The busy window is the last host event, because polling is stopped under it after the
    // answer.
    EXPECT_EQ(host.events.back(), "busy");
    EXPECT_EQ(host.Count(kQuestion), 1);
    EXPECT_FALSE(console->Kernel()->Polling());
    EXPECT_NE(ReadUtf8(Settings()).find("[Detail]\r\nВал 7=\r\n"), std::string::npos)
        << "history saved first";

    // The devices file is removed so that its return proves FormClose saved the plant.
    std::filesystem::remove(dir / "Devices.set");
    console->FormClose();
    EXPECT_EQ(console->Kernel(), nullptr);
    EXPECT_FALSE(console->Timers().Graph().Enabled());
    EXPECT_FALSE(uiTimer.on || indTimer.on);
    EXPECT_EQ(log.Messages().back(), "Завершение работы.");
    EXPECT_NE(ReadUtf8(dir / "Devices.set").find("[Group1_Device0]\r\nCaption=Зона 3"), std::string::npos);
    console->FormClose();  // once only
    // After the close, timer ticks do nothing and RefreshView reports that nothing was refreshed.
    // The end message stays logged once.
    console->WatchdogTick();
    console->IndTimerTick();
    EXPECT_FALSE(console->RefreshView());
    EXPECT_EQ(log.Count("Завершение работы."), 1);
}

TEST_F(MainConsoleTest, InTheTrayTheCloseAsksNothing) {
    WriteFiles();
    Open();
    // In the tray, the close asks nothing but still shows the busy window while polling stops.
    console->TrayMinimised();
    EXPECT_TRUE(console->CloseQuery());
    EXPECT_EQ(host.Count(kQuestion), 0);
    EXPECT_EQ(host.Count("busy"), 1);
    console->TrayRestored();
    EXPECT_FALSE(console->InTray());
}

TEST_F(MainConsoleTest, DeletedSettingsFileGivesTheMessageTwiceAndNoSizes) {
    WriteFiles();
    Open();
    // With the settings file gone, the close shows the missing-settings error twice and asks the
    // host to terminate. It skips the question and writes no sizes.
    std::filesystem::remove(Settings());
    EXPECT_TRUE(console->CloseQuery());
    EXPECT_EQ(host.Count(kMissing), 2);
    EXPECT_GE(host.Count("terminate"), 1);
    EXPECT_EQ(host.Count(kQuestion), 0);
    EXPECT_FALSE(std::filesystem::exists(Settings())) << "no window sizes written";
    // The devices file is still saved without the settings file.
    std::filesystem::remove(dir / "Devices.set");
    console->FormClose();
    EXPECT_TRUE(std::filesystem::exists(dir / "Devices.set")) << "the plant is still saved";
}

TEST_F(MainConsoleTest, SuspendDisablesAllFiveAndResumeRestoresTheirStates) {
    WriteFiles();
    Open();
    watchdogTimer.on = false;  // disabled before the suspend: stays so
    // Suspend remembers each timer's state and disables all five. Resume restores the remembered
    // states, so a timer that was off before the suspend stays off.
    console->PowerBroadcast(true);
    console->PowerBroadcast(true);  // a second notice keeps the states of the first
    EXPECT_FALSE(uiTimer.on || indTimer.on || watchdogTimer.on);
    EXPECT_FALSE(console->Timers().Graph().Enabled());
    EXPECT_FALSE(console->Timers().Log().Enabled());
    console->PowerBroadcast(false);
    EXPECT_TRUE(uiTimer.on && indTimer.on);
    EXPECT_FALSE(watchdogTimer.on);
    EXPECT_TRUE(console->Timers().Graph().Enabled());
    EXPECT_TRUE(console->Timers().Log().Enabled());
}

TEST_F(MainConsoleTest, StartAndStopADeviceReachTheController) {
    WriteFiles();
    // The simulated plant gets a two-step program. Status()[1] is the plant's entry checked for
    // Zone(0, 1).
    plant.SetProgram(2, 1, 3, {{600, 30, 10}, {700, 30, 10}});
    Open();
    // This sequence selects the zone, enters the program grid, picks program 3, moves to the step
    // grid and chooses step 2. That is what Start sends.
    Click(Zone(0, 1));
    console->GridEnter(true);
    console->ProgramRowChosen(3);
    console->GridEnter(false);
    ASSERT_TRUE(console->StepCellChosen(2, 1));
    console->RefreshView();
    ASSERT_TRUE(console->Panel().startEnabled);
    console->StartButton();
    // The command reaches the plant through the polling thread, hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return plant.Status()[1].program == 3 && plant.Status()[1].phase != 0; }));
    EXPECT_EQ(plant.Status()[1].step, 2);
    // Start stays enabled until the device's own state shows a running phase.
    ASSERT_TRUE(WaitUntil([&] { return Zone(0, 1).device->State().Phase != 0; }));
    console->RefreshView();
    EXPECT_FALSE(console->Panel().startEnabled);
    console->StopButton();
    ASSERT_TRUE(WaitUntil([&] { return plant.Status()[1].phase == 0; }));
}

TEST_F(MainConsoleTest, ConfirmStartAsksFirstAndCancelSendsNothing) {
    // ConfirmStart=1 makes Start ask first. The question gives the program and step as two digits
    // and the zone's caption in quotes.
    WriteFiles({"ReadOnly=0", "ConfirmStart=1"});
    plant.SetProgram(2, 1, 3, {{600, 30, 10}, {700, 30, 10}});
    Open();
    Click(Zone(0, 1));
    console->GridEnter(true);
    console->ProgramRowChosen(3);
    console->GridEnter(false);
    ASSERT_TRUE(console->StepCellChosen(2, 1));
    console->RefreshView();
    const std::string question =
        "ask: Подтверждение | Пуск программы 03 со ступени 02 на «" + Zone(0, 1).device->Caption.Get() + "»?";
    host.answerOk = false;
    console->StartButton();
    EXPECT_EQ(host.Count(question), 1);
    // Cancel must leave no start command in the zone's queue.
    const auto queued = Zone(0, 1).device->Queue().Snapshot();
    EXPECT_TRUE(std::none_of(queued.begin(), queued.end(), [](const CCommand& c) {
        return c.Code == kStart;
    })) << "Cancel starts nothing";
    host.answerOk = true;
    console->StartButton();
    EXPECT_EQ(host.Count(question), 2);
    ASSERT_TRUE(WaitUntil([&] { return plant.Status()[1].program == 3 && plant.Status()[1].phase != 0; }));
}

TEST_F(MainConsoleTest, GroupStartGoesToEveryZone) {
    WriteFiles();
    plant.SetProgram(1, 1, 1, {{600, 30, 10}});
    plant.SetProgram(2, 1, 1, {{600, 30, 10}});
    Open();
    // Both zones are clicked and then the group's root is selected. The grids are entered and left
    // without picking a row, so their first rows stand.
    Click(Zone(0, 0));
    Click(Zone(0, 1));
    console->TreeChange(Root(0).handle);
    console->TreeClick();
    console->GridEnter(true);
    console->GridEnter(false);
    console->RefreshView();
    ASSERT_TRUE(console->Panel().startEnabled);
    console->StartButton();
    ASSERT_TRUE(WaitUntil([&] { return plant.Status()[0].phase != 0 && plant.Status()[1].phase != 0; }));
    EXPECT_EQ(plant.Status()[2].phase, 0) << "the other group's zone";
}

TEST_F(MainConsoleTest, AGroupStartThatLeavesAZoneIdleSaysWhichAndWhy) {
    WriteFiles();
    plant.SetProgram(1, 1, 1, {{600, 30, 10}});  // zone 2's controller has no program 1
    Open();
    Click(Zone(0, 0));
    Click(Zone(0, 1));
    console->TreeChange(Root(0).handle);
    console->TreeClick();
    console->GridEnter(true);
    console->GridEnter(false);
    console->RefreshView();
    ASSERT_TRUE(console->Panel().startEnabled);
    console->StartButton();
    // Zone 1 starts. The next wait lasts until zone 2's queue holds no post-start state read, so
    // that its answer is in.
    ASSERT_TRUE(WaitUntil([&] { return plant.Status()[0].phase != 0; }));
    ASSERT_TRUE(WaitUntil([&] {
        const auto queued = Zone(0, 1).device->Queue().Snapshot();
        return std::none_of(queued.begin(), queued.end(),
                            [](const CCommand& c) { return c.Code == kReadStateAfterStartStop; });
    }));
    console->RefreshView();
    // Counts every group-start message in the log, whatever the zone or reason.
    const auto idle = [&] {
        int n = 0;
        for (const std::string& m : log.Messages()) n += m.rfind("Групповой пуск: «", 0) == 0;
        return n;
    };
    const std::string refused = "Групповой пуск: «Зона 2» не запущена: отказ контроллера";
    const std::string noProgram = "Групповой пуск: «Зона 2» не запущена: нет программы";
    // The message depends on whether the empty step was read before the start. If it was, "нет
    // программы" is logged at once. Otherwise nothing is logged until kSettleMs has passed on the
    // fake clock, and then the refusal is logged.
    if (log.Count(noProgram) == 0) {
        EXPECT_EQ(idle(), 0) << "the controller's answer is waited for";
        counter.now += thermodesk::GroupStartCheck::kSettleMs;
        console->RefreshView();
        EXPECT_EQ(log.Count(refused), 1) << "the empty step was not read before the start";
    }
    EXPECT_EQ(idle(), 1) << "only zone 2, once";
    // The status notice is handed out once and cleared by the take.
    const std::string notice = console->TakeStatusNotice();
    EXPECT_TRUE(notice == refused || notice == noProgram) << notice;
    EXPECT_EQ(console->TakeStatusNotice(), "") << "told once";
    // Even past the give-up time, no second message comes.
    counter.now += thermodesk::GroupStartCheck::kGiveUpMs;
    console->RefreshView();
    EXPECT_EQ(idle(), 1);
}

TEST_F(MainConsoleTest, ReadOnlyModeWithholdsStartStopAndStepWrites) {
    WriteFiles({"ReadOnly=1"});
    Open();
    Click(Zone(0, 0));
    console->GridEnter(true);
    console->GridEnter(false);
    console->RefreshView();
    EXPECT_FALSE(console->Panel().startEnabled);
    EXPECT_FALSE(console->Panel().stopEnabled);
    // In read-only mode the step grid cannot be edited, Start sends nothing, and Enter on an
    // edited row leaves the stored setpoint at zero.
    EXPECT_FALSE(console->Grids().steps.editable);
    console->StartButton();
    console->Grids().cells[1] = {"1200", "10", "5"};
    EXPECT_FALSE(console->StepEnter()) << "Enter on a grid that cannot be edited writes nothing";
    EXPECT_EQ(Zone(0, 0).device->StepRecordAt(1, 1).Setpoint, 0);

    // Leaving read-only mode needs a refresh before the buttons and the grid come back.
    console->SetReadOnlyMode(false);
    console->RefreshView();
    EXPECT_TRUE(console->Panel().startEnabled);
    EXPECT_TRUE(console->Grids().steps.editable)
        << "editable again at the next refresh of an answering device";
}

TEST_F(MainConsoleTest, AStepEditIsWrittenAndReadBackFromTheController) {
    WriteFiles();
    Open();
    Click(Zone(0, 0));
    console->GridEnter(true);
    console->ProgramRowChosen(2);
    console->GridEnter(false);
    ASSERT_TRUE(console->StepCellChosen(4, 1));
    // "045 мин." is read as 45 with the suffix dropped, and "12.5" arrives in the record as 125.
    console->Grids().cells[4] = {"1200", "045 мин.", "12.5"};
    // The clock stands at 2 000 000 for the write. Moving it to 3 000 000 first lets the wait
    // recognise the read-back rather than the write.
    counter.now = 2'000'000;
    ASSERT_TRUE(console->StepEnter());
    const auto zone = Zone(0, 0).device;
    counter.now = 3'000'000;  // the read-back stamps the record with this time
    ASSERT_TRUE(WaitUntil([&] { return zone->Cache().ReadTime(2, 4) == 3'000'000u; }));
    EXPECT_EQ(zone->StepRecordAt(2, 4), (StepRecord{2, 4, 1200, 45, 125}));
}

TEST_F(MainConsoleTest, TreeEditingSavesAndMovesTheSelection) {
    WriteFiles();
    Open();
    console->TreeChange(Root(0).handle);
    // The new zone takes the next device index in its group and is saved at once with the default
    // caption. The selection moves to it.
    console->AddDevice();
    ASSERT_EQ(Root(0).children.size(), 3u);
    EXPECT_EQ(console->Selected(), Root(0).children[2].get()) << "the new zone is selected";
    EXPECT_NE(
        ReadUtf8(dir / "Devices.set").find("[Group0_Device2]\r\nCaption=Рабочая зона (%T)\r\nAddress=16"),
        std::string::npos);

    // Refusing the delete question keeps all three zones.
    host.answerYes = false;
    console->DeleteSelected();
    EXPECT_EQ(Root(0).children.size(), 3u);
    host.answerYes = true;
    const int icons = host.Count("icons");
    console->DeleteSelected();
    EXPECT_EQ(host.events.back(), "icons") << "rebuilt after the delete (a refresh may rebuild them too)";
    EXPECT_GT(host.Count("icons"), icons);
    ASSERT_EQ(Root(0).children.size(), 2u);
    // After the delete, the selection moves to the zone before it, and the kernel's device list
    // shrinks along with the tree.
    EXPECT_EQ(console->Selected(), Root(0).children[1].get());
    EXPECT_EQ(console->Kernel()->Devices().Count(), 3);

    // A new group is saved at once, expanded and with the default caption.
    console->AddGroup();
    EXPECT_EQ(console->Tree().GroupCount(), 3);
    EXPECT_NE(ReadUtf8(dir / "Devices.set").find("[Group2]\r\nCaption=Группа устройств\r\nExpanded=1"),
              std::string::npos);
}

TEST_F(MainConsoleTest, WhatTheDialogsAskOfTheWindow) {
    WriteFiles();
    Open();
    Click(Zone(0, 0));
    console->ProgramRowChosen(3);
    console->StepCellChosen(5, 1);
    // The reset puts both grids on row 1 and makes program 1 the selected program.
    console->ProgramGridsToFirstRow();
    EXPECT_EQ(console->Grids().programs.row, 1);
    EXPECT_EQ(console->Grids().steps.row, 1);
    EXPECT_EQ(console->SelectedProgram(), 1) << "the polling thread reads the shown program's steps";

    console->MoveSelected(true);  // the zone is first already: nothing
    // Moving the first zone down swaps it with the second, so after the save "Зона 1" sits at
    // Device1.
    console->MoveSelected(false);
    // Removing the file means the check sees only what SaveDevices writes.
    std::filesystem::remove(dir / "Devices.set");
    ASSERT_TRUE(console->SaveDevices());
    EXPECT_NE(ReadUtf8(dir / "Devices.set").find("[Group0_Device1]\r\nCaption=Зона 1 (%T)"),
              std::string::npos);

    // Running the creation again logs a second start message.
    console->RerunFormCreate();
    EXPECT_EQ(log.Count("Запуск приложения."), 2);
}

TEST_F(MainConsoleTest, RefreshShowsLiveTreeTextsAndReportsIconChanges) {
    WriteFiles();
    Open();
    // The zone must answer before the plant's temperature is changed.
    ASSERT_TRUE(WaitUntil([&] { return Zone(0, 0).device->Answering(); }));
    plant.SetTemperature(1, 1, 850);
    // Each pass refreshes, because the tree text changes only in RefreshView. The %T in the
    // caption becomes the temperature with one decimal.
    ASSERT_TRUE(WaitUntil([&] {
        console->RefreshView();
        return Zone(0, 0).text == "Зона 1 (850.0 °С)";
    }));
    EXPECT_EQ(Zone(0, 0).device->StatusIcon.load(), kStatusIdle);
    // Here the icon list has five entries, and entry 2 carries the zone's idle status.
    const auto icons = console->TreeIconList();
    ASSERT_EQ(icons.size(), 5u);
    EXPECT_EQ(icons[2].status, kStatusIdle);
}

}  // namespace
