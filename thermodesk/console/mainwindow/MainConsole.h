#pragma once
// The main window's logic without widgets: it owns the kernel, the device tree, the grids and panels
// as plain state, the graph and logging timers, and runs the window's events in the order the window
// needs them: start-up, the 200 ms view refresh, digit blinking, the polling watchdog, tree selection
// and editing, step editing, Start and Stop, the record panel, suspend and resume, the close request
// and the close. The widget layer copies the state onto its widgets after every event.
// It is also the kernel's view of the console's selection (which steps to keep fresh).
// Threads: the user-interface thread, except the ConsoleSelection calls (polling thread, atomics) and
// the graph and logging timers (their own threads, kernel operations made for them).

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/frame/SerialChannel.h"
#include "common/time/Clock.h"
#include "common/time/PeriodicTimer.h"
#include "thermodesk/alarms/PlantAlarms.h"
#include "thermodesk/console/mainwindow/ConsoleHost.h"
#include "thermodesk/console/mainwindow/DialogLauncher.h"
#include "thermodesk/console/mainwindow/LinkHealthText.h"
#include "thermodesk/console/mainwindow/WindowTimers.h"
#include "thermodesk/console/panel/GroupStartCheck.h"
#include "thermodesk/console/panel/PanelPresenter.h"
#include "thermodesk/console/panel/ProgramGrids.h"
#include "thermodesk/console/panel/ZoneOutlook.h"
#include "thermodesk/console/record/RecordPanel.h"
#include "thermodesk/console/tree/DeviceTree.h"
#include "thermodesk/console/tree/PlantEditor.h"
#include "thermodesk/console/tree/TreeMenu.h"
#include "thermodesk/console/tree/TreeRefresh.h"
#include "thermodesk/kernel/CKernel.h"
#include "thermodesk/kernel/RunSession.h"

namespace thermodesk {

inline constexpr char kApplicationTitle[] = "ТАВИР Менеджер";
inline constexpr char kCloseQuestionCaption[] = "Внимание";
inline constexpr char kWarningCaption[] = "Предупреждение";
inline constexpr char kCloseQuestion[] = "Программа будет завершена.";
inline constexpr std::chrono::milliseconds kRefreshPeriod{200};
inline constexpr std::chrono::milliseconds kBlinkPeriod{500};
inline constexpr std::chrono::milliseconds kGraphPeriod{10};

struct ConsoleSetup {
    std::filesystem::path settingsFile;  // the INI file; the close checks that it still exists
    std::filesystem::path devicesFile = kDevicesFileName;
    std::unique_ptr<serial::SerialChannel> channel;
    ErrorLog* log = nullptr;  // required; outlives the console
    const timekeeping::MillisecondCounter* counter = &timekeeping::SystemCounter();
    const timekeeping::WallClock* wallClock = &timekeeping::SystemWall();
    std::chrono::milliseconds idlePause{50};
    bool startInTray = false;           // "/t"
    std::vector<std::string> portList;  // the serial ports that opened at start-up
    opc::OpcSetup opc;                  // OPC mode: the transport (see opc::bridge::BridgeOpcSetup)
    const std::atomic<bool>* interrupt = nullptr;  // set by a signal: calls the start-up off
};

class MainConsole final : public ConsoleSelection {
  public:
    // Builds the kernel (reads the settings and the plant, opens the port, starts polling). When the
    // settings file is missing it stops there: show kSettingsMissingText and end the program.
    MainConsole(ConsoleSetup setup, ConsoleHost& host, const UiTimers& uiTimers);
    ~MainConsole() override;
    MainConsole(const MainConsole&) = delete;
    MainConsole& operator=(const MainConsole&) = delete;

    bool SettingsMissing() const { return Kernel() && Kernel()->SettingsMissing(); }
    // Why the kernel did not start (settings missing, another program holds the port); empty when it
    // started. The window shows it and ends without touching the plant's files.
    std::string StartFailureText() const { return Kernel() ? Kernel()->StartFailureText() : std::string{}; }
    bool PlantUnreadable() const { return Kernel() && Kernel()->PlantUnreadable(); }
    // A signal came while the plant was loading: nothing was kept, the program just ends.
    bool Interrupted() const { return Kernel() && Kernel()->Interrupted(); }
    // OPC mode could not write its tag file (its path and the system's reason): the program ends.
    const std::string& OpcStartFailureText() const { return opcStartFailure_; }

    // The rest of the window's construction and its FormCreate: tree, grids, timers, first refresh,
    // current group, the start line in error.log, the history lists.
    void StartUp();

    // --- state for the widgets
    CKernel* Kernel() const { return session_.Kernel(); }
    DeviceTree& Tree() { return tree_; }
    ProgramGrids& Grids() { return grids_; }
    const PanelView& Panel() const { return panel_; }
    const ZoneOutlookView& Outlook() const { return outlook_; }
    // Beside the connection panel: the link's last minute (LinkHealthText).
    const std::string& LinkHealth() const { return linkHealth_; }
    bool LinkHealthFaulty() const { return linkFaulty_; }
    RecordPanel& Record() { return record_; }
    const std::array<std::string, 2>& StatusTexts() const { return statusTexts_; }
    // The connection panel's tooltip: what is wrong with the port, empty while all is well.
    const std::string& ConnectionToolTip() const { return connectionToolTip_; }
    // A passing message for the status bar (a group start left a zone idle), once; empty when none.
    std::string TakeStatusNotice();
    bool BlinkPhase() const { return blinkPhase_; }
    // The plant's alarms, looked at on every refresh; none before StartUp.
    PlantAlarms* Alarms() const { return alarms_.get(); }
    TreeItem* Selected() const { return tree_.Find(selected_); }
    const std::shared_ptr<CGroup>& CurrentGroup() const { return currentGroup_; }
    std::vector<TreeIcon> TreeIconList() const;
    TreeMenuView MenuForSelected() const;
    const std::vector<std::string>& PortList() const { return portList_; }
    const std::filesystem::path& SettingsFile() const { return settingsFile_; }
    bool InTray() const { return inTray_; }
    bool Closing() const { return closing_; }

    // Program-wide settings the settings dialog changes at run time.
    ProtocolKind Protocol() const { return protocol_; }
    void SetProtocol(ProtocolKind protocol) { protocol_ = protocol; }
    bool ReadOnlyMode() const { return readOnly_; }
    void SetReadOnlyMode(bool readOnly) { readOnly_ = readOnly; }
    const std::string& RemoteHost() const { return remoteHost_; }
    void SetRemoteHost(std::string host) { remoteHost_ = std::move(host); }
    void SetDialogLauncher(DialogLauncher* dialogs) { dialogs_ = dialogs ? dialogs : &noDialogs_; }
    DialogLauncher& Dialogs() const { return *dialogs_; }

    // --- for the dialogs
    // Devices.set in the tree's order; false when it could not be written (or there is no kernel).
    bool SaveDevices();
    // The controller behind the selected device changed: both grids back on row 1.
    void ProgramGridsToFirstRow();
    // FormCreate's work again after a switch of the link (the start line, the history lists).
    void RerunFormCreate();
    // "Не найден файл конфигурации." and the end of the program.
    void SettingsFileMissing();
    // A device's colour changed: the tree's icons drawn again.
    void RebuildTreeIcons() { host_.RebuildTreeIcons(); }
    WindowSizes Sizes() const { return host_.Sizes(); }

    // --- timers
    // Shows the log's new warnings (ErrorLog::Warn); true when the tree's icons were rebuilt.
    bool RefreshView();
    void IndTimerTick();
    void WatchdogTick();
    void PowerBroadcast(bool suspending);
    const WindowTimers& Timers() const { return timers_; }

    // --- window
    void FormActivate();
    void TrayMinimised() { inTray_ = true; }
    void TrayRestored() { inTray_ = false; }
    // False: the close was refused (Cancel) and everything runs on.
    bool CloseQuery();
    // Timers off, Devices.set, the end line, the kernel gone. Runs once; later calls do nothing.
    void FormClose();
    void RequestTermination();
    // The program is being ended from outside (a signal, the session): the close asks nothing.
    void EndSession() { terminating_ = true; }
    bool Terminating() const { return terminating_; }

    // --- tree
    void SelectNode(TreeNodeHandle node);  // by the program: runs TreeChange when the node changes
    void TreeChange(TreeNodeHandle node);
    void TreeClick();
    void TreeDoubleClick();
    void TreeKey(int key);
    void AddGroup();
    void AddDevice();
    void DeleteSelected();
    void SwitchSelected();
    void MoveSelected(bool up);
    void EditSelected();
    void SetGridRowCounts();

    // --- grids and buttons
    void GridEnter(bool programGrid);
    void ProgramRowChosen(int row);
    // False when the step grid refuses the cell (column 0 while cells are selected).
    bool StepCellChosen(int row, int column);
    // Enter in the step grid: the row's cells (as they stand in grids.cells) go to the controller.
    bool StepEnter();
    void StartButton();  // " Пуск", F9
    void StopButton();   // " Стоп", F10

    // --- record panel
    void RecordTextEdited(RecordField field, const std::string& text);
    void LockClicked(RecordField field) { record_.ToggleLock(field); }
    bool SaveHistoryLists();
    bool LoadHistoryLists();

    // --- ConsoleSelection, polling thread
    TreeNodeHandle SelectedNode() const override { return shownNode_.load(); }
    int SelectedProgram() const override { return shownProgram_.load(); }
    int FirstVisibleStep() const override { return shownFirstStep_.load(); }
    int LastVisibleStep() const override { return shownLastStep_.load(); }

  private:
    bool HasGroups() const { return Kernel() && Kernel()->Groups().Count() > 0; }
    void PublishSelection();
    void TellIdleZones(const std::vector<std::string>& texts);
    void SelectAfterRemoval(TreeItem* parent, std::size_t index);
    void WriteWindowSizes();
    void FormCreate();
    void ShowNewWarnings();

    ConsoleHost& host_;
    ErrorLog& log_;
    const std::filesystem::path settingsFile_;
    const timekeeping::MillisecondCounter& counter_;
    const timekeeping::WallClock& wallClock_;
    const bool startInTray_;
    const std::vector<std::string> portList_;
    NoDialogs noDialogs_;
    DialogLauncher* dialogs_ = &noDialogs_;

    ProtocolKind protocol_ = ProtocolKind::Dorvi;
    bool readOnly_ = true;
    std::string remoteHost_;

    DeviceTree tree_;
    ProgramGrids grids_;
    PanelView panel_;
    ZoneOutlookView outlook_;
    ActiveProtocol activeProtocol_;
    RecordPanel record_;
    std::array<std::string, 2> statusTexts_;
    std::string connectionToolTip_;
    std::string linkHealth_;
    bool linkFaulty_ = false;
    std::string statusNotice_;
    GroupStartCheck startCheck_;
    std::deque<std::string> warnings_;  // the latest, shown together
    TreeNodeHandle selected_ = kNoTreeNode;
    std::shared_ptr<CGroup> currentGroup_;
    bool blinkPhase_ = false;
    bool inTray_ = false;
    bool closing_ = false;
    bool terminating_ = false;

    std::atomic<TreeNodeHandle> shownNode_{kNoTreeNode};
    std::atomic<int> shownProgram_{0};
    std::atomic<int> shownFirstStep_{0};
    std::atomic<int> shownLastStep_{-1};

    // The run (its kernel) before the timers that tick it, which therefore stop first.
    RunSession session_;
    std::string opcStartFailure_;
    std::unique_ptr<PlantEditor> editor_;
    std::unique_ptr<PlantAlarms> alarms_;
    timekeeping::PeriodicTimer graphTimer_;
    StartStopSwitch<timekeeping::PeriodicTimer> graphSwitch_{graphTimer_};
    WindowTimers timers_;
};

}  // namespace thermodesk
