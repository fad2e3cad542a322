/*
 * Runs the main window's logic without widgets. It builds the kernel run from the setup and keeps
 * the tree, grids, panel, record, warnings and status texts that the widgets show. It then reacts
 * to timer ticks, tree and grid events, the buttons and closing. RefreshView is the central pass:
 * it reads the kernel's groups, devices and link state, updates the tree and the panels, and ends
 * by storing the selection in atomic fields. StartUp follows construction; FormClose ends the run
 * and releases the editor.
 */
#include "thermodesk/console/mainwindow/MainConsole.h"

#include <algorithm>
#include <utility>

#include "common/files/SettingsLocation.h"
#include "common/ini/ProfileFile.h"
#include "thermodesk/console/mainwindow/StatusBarTexts.h"
#include "thermodesk/console/panel/StartStop.h"
#include "thermodesk/console/panel/StepEditor.h"
#include "thermodesk/model/DeviceText.h"

namespace thermodesk {
namespace {

// Moves the channel and the OPC setup out of `setup`; the other fields are copied, so they stay
// usable in `setup` afterwards.
KernelSetup MakeKernelSetup(ConsoleSetup& setup) {
    KernelSetup kernel;
    kernel.settingsFile = setup.settingsFile;
    kernel.devicesFile = setup.devicesFile;
    kernel.channel = std::move(setup.channel);
    kernel.log = setup.log;
    kernel.counter = setup.counter;
    kernel.wallClock = setup.wallClock;
    kernel.idlePause = setup.idlePause;
    kernel.opc = std::move(setup.opc);
    kernel.interrupt = setup.interrupt;
    return kernel;
}

}  // namespace

// The protocol, the read-only flag and the remote host are read once here and kept for the
// window's life. SetConsoleSelection hands this object to the kernel, and KeepWarnings makes the
// log collect the warnings that ShowNewWarnings later takes.
MainConsole::MainConsole(ConsoleSetup setup, ConsoleHost& host, const UiTimers& uiTimers)
    : host_(host),
      log_(*setup.log),
      settingsFile_(setup.settingsFile),
      counter_(*setup.counter),
      wallClock_(*setup.wallClock),
      startInTray_(setup.startInTray),
      portList_(std::move(setup.portList)),
      session_(std::make_unique<CKernel>(MakeKernelSetup(setup))),
      editor_(std::make_unique<PlantEditor>(*session_.Kernel(), tree_, wallClock_)),
      graphTimer_(kGraphPeriod, [this] { session_.Kernel()->SampleGraphs(); }),
      timers_(uiTimers, session_.LoggingTimer(), graphSwitch_) {
    // The window's own timers sleep and end with the run's logging timer.
    for (SwitchTimer* timer : {&timers_.Ind(), &timers_.Ui(), &timers_.Graph(), &timers_.Watchdog()}) {
        session_.AddTimer(*timer);
    }
    const Settings& settings = Kernel()->GetSettings();
    protocol_ = settings.protocol;
    readOnly_ = settings.readOnly;
    remoteHost_ = settings.remHost;
    Kernel()->SetConsoleSelection(this);
    log_.KeepWarnings();
}

MainConsole::~MainConsole() {
    // Stops the graph sampler, whose callback reaches into the kernel.
    graphTimer_.Stop();
}

void MainConsole::StartUp() {
    // A non-empty start failure text leaves the window unbuilt: no tree, alarms, timers or run
    // start.
    if (!StartFailureText().empty()) return;
    // In read-only mode the step grid and both buttons are locked before the first refresh.
    if (readOnly_) {
        grids_.steps.editable = false;
        panel_.startEnabled = false;
        panel_.stopEnabled = false;
    }
    tree_.Build(Kernel()->Groups().Snapshot(), Kernel()->Devices().Snapshot());
    // The alarms are created here, and RefreshView only consults them once they exist.
    alarms_ = std::make_unique<PlantAlarms>(Kernel()->DevicesFilePath(), wallClock_, counter_);
    timers_.Ind().SetEnabled(true);
    timers_.Ui().SetEnabled(true);
    timers_.Graph().SetEnabled(true);
    timers_.Watchdog().SetEnabled(true);
    host_.RebuildTreeIcons();
    RefreshView();
    // The first group becomes current for the record panel, or none if there are no groups.
    currentGroup_ = Kernel()->Groups().At(0).value_or(nullptr);
    // The run starts only after the tree, the timers and the first refresh are in place.
    FormCreate();
}

// The run's start (the start line, OPC mode, the logging timer) and the history lists.
void MainConsole::FormCreate() {
    opcStartFailure_ = session_.Start();
    LoadHistoryLists();
}

// Keeps the eight latest warnings, dropping the oldest first, and shows them one per line with the
// newest last. Nothing is shown when no new warning came. Example: 6 kept plus 4 new leaves the 4
// latest old ones and the 4 new ones.
void MainConsole::ShowNewWarnings() {
    std::vector<std::string> fresh = log_.TakeWarnings();
    if (fresh.empty()) return;
    constexpr std::size_t kShown = 8;
    for (std::string& warning : fresh) {
        if (warnings_.size() == kShown) warnings_.pop_front();
        warnings_.push_back(std::move(warning));
    }
    std::string text;
    for (const std::string& warning : warnings_) text += (text.empty() ? "" : "\n") + warning;
    host_.ShowWarning(kWarningCaption, text);
}

// Restarts the run and reloads the history lists, but only when a kernel exists.
void MainConsole::RerunFormCreate() {
    if (Kernel()) FormCreate();
}

bool MainConsole::SaveDevices() {
    // False without a kernel; otherwise the editor's save result.
    return Kernel() && editor_->Save();
}

void MainConsole::ProgramGridsToFirstRow() {
    grids_.MoveProgram(1);
    grids_.MoveStep(1);
    PublishSelection();
}

std::vector<TreeIcon> MainConsole::TreeIconList() const {
    if (!Kernel()) return {};
    return TreeIcons(Kernel()->Groups().Snapshot(), Kernel()->Devices().Snapshot());
}

TreeMenuView MainConsole::MenuForSelected() const {
    // The menu depends on the selection, the group count and whether plant dialogs exist.
    return TreeMenuFor(Selected(), tree_.GroupCount(), dialogs_->HasPlantDialogs());
}

bool MainConsole::RefreshView() {
    // Does nothing while closing. Without groups, warnings are still shown, but the rest of the
    // refresh is skipped.
    if (closing_) return false;
    ShowNewWarnings();
    if (!HasGroups()) return false;
    const timekeeping::LocalDateTime now = wallClock_.Now();
    panel_.date = DateText(now);
    panel_.time = TimeText(now);
    serial::SerialChannel& channel = Kernel()->Port().Channel();
    statusTexts_[0] = ConnectionText(protocol_, channel.DeviceName(), channel.BaudRate(), remoteHost_);
    if (protocol_ == ProtocolKind::Opc) statusTexts_[0] += LinkStateSuffix(Kernel()->OpcLinkText());
    // OPC has no serial port, so its tool tip, like the port problem below, stays empty.
    connectionToolTip_ = protocol_ == ProtocolKind::Opc ? std::string() : Kernel()->Port().Diagnosis();
    const LinkMinute minute = Kernel()->LinkHealth();
    linkHealth_ = LinkHealthText(minute, now);
    linkFaulty_ = thermodesk::LinkHealthFaulty(minute);
    // The protocol shown is the one the previous refresh found.
    statusTexts_[1] = ActiveProtocolText(activeProtocol_.name, activeProtocol_.count);

    const auto groups = Kernel()->Groups().Snapshot();
    const auto devices = Kernel()->Devices().Snapshot();
    // `changed` tells whether any tree node's state moved, which decides the icon rebuild at the
    // end.
    const bool changed = RefreshTreeNodes(tree_, groups, devices);
    // A port that cannot be used is an alarm; the line's hints and late replies are said in the status.
    if (alarms_)
        alarms_->Look(devices,
                      protocol_ == ProtocolKind::Opc ? std::string() : Kernel()->Port().PortProblem());
    // Texts from the start check go to the log and become the status notice.
    TellIdleZones(startCheck_.Look(counter_.NowMs()));
    if (const TreeItem* selected = Selected()) {
        const PanelContext context{protocol_, readOnly_, Kernel()->AlertText().Get(), counter_.NowMs(),
                                   Kernel()->Validity()};
        // The outlook is cleared first and set again only for a device whose facts could be
        // gathered, so a group shows none.
        outlook_ = {};
        if (selected->device) {
            ShowDevicePanel(*selected->device, context, grids_, panel_, activeProtocol_);
            if (const auto facts =
                    GatherOutlookFacts(*selected->device, context.nowMs, context.validitySeconds, now))
                outlook_ = ZoneOutlookFor(*facts);
        } else {
            ShowGroupPanel(*selected->group, context, grids_, panel_, activeProtocol_);
        }
    }
    // The record panel follows currentGroup_, which clicks set, rather than the selection itself.
    record_.Refresh(currentGroup_.get());
    SetGridRowCounts();
    if (changed) host_.RebuildTreeIcons();
    // Publishing last makes the stored rows match the grid state this pass settled.
    PublishSelection();
    return changed;
}

void MainConsole::IndTimerTick() {
    // TreeChange resets the phase to false when the node changes.
    if (Kernel()) blinkPhase_ = !blinkPhase_;
}

void MainConsole::WatchdogTick() {
    // The session ticks stop once closing has begun.
    if (!closing_) session_.Tick();
}

// A suspend puts the run to sleep; any other broadcast resumes it.
void MainConsole::PowerBroadcast(bool suspending) {
    if (suspending) {
        session_.Sleep();
    } else {
        session_.Resume();
    }
}

void MainConsole::FormActivate() {
    if (startInTray_) host_.MinimiseToTray();
    // SelectNode skips the first node when it is already selected.
    if (const TreeItem* first = tree_.First()) SelectNode(first->handle);
}

// The order matters. The history lists are saved first. A missing settings file ends the close
// without the question. The window sizes are written next. The operator is asked unless the window
// is in the tray or termination was requested. Polling then stops while the busy window shows.
bool MainConsole::CloseQuery() {
    SaveHistoryLists();
    if (!ini::ProfileFile(settingsFile_).Exists()) {
        SettingsFileMissing();
        // Allows the close, because SettingsFileMissing has already requested termination.
        return true;
    }
    WriteWindowSizes();
    // Returning false cancels the close and leaves closing_ unset.
    if (!inTray_ && !terminating_ && !host_.AskOkCancel(kCloseQuestionCaption, kCloseQuestion)) return false;
    closing_ = true;
    if (Kernel()) host_.WhileBusy([this] { Kernel()->StopPolling(); });
    return true;
}

void MainConsole::FormClose() {
    if (!Kernel()) return;
    closing_ = true;
    // The run ends with the tree's current order, and the editor is released afterwards.
    session_.End(tree_.Order());
    editor_.reset();
}

void MainConsole::RequestTermination() {
    // terminating_ makes CloseQuery skip the close question.
    terminating_ = true;
    host_.RequestTermination();
}

void MainConsole::SettingsFileMissing() {
    host_.ShowError(files::kSettingsMissingCaption, files::kSettingsMissingText);
    RequestTermination();
}

void MainConsole::WriteWindowSizes() {
    ini::ProfileFile settings(settingsFile_);
    const WindowSizes sizes = host_.Sizes();
    // The three sizes go into section System as decimal text.
    settings.Write("System", "WindowCW", std::to_string(sizes.clientWidth));
    settings.Write("System", "WindowCH", std::to_string(sizes.clientHeight));
    settings.Write("System", "GraphHeight", std::to_string(sizes.lowerAreaHeight));
}

bool MainConsole::SaveHistoryLists() {
    ini::ProfileFile settings(settingsFile_);
    // A failed save is treated as a missing settings file: error box and termination.
    if (record_.SaveHistoryLists(settings)) return true;
    SettingsFileMissing();
    return false;
}

bool MainConsole::LoadHistoryLists() {
    if (record_.LoadHistoryLists(ini::ProfileFile(settingsFile_))) return true;
    SettingsFileMissing();
    return false;
}

void MainConsole::SelectNode(TreeNodeHandle node) {
    // Choosing the node already selected does nothing, so no refresh happens.
    if (node != selected_) TreeChange(node);
}

void MainConsole::TreeChange(TreeNodeHandle node) {
    selected_ = node;
    if (!HasGroups()) {
        PublishSelection();
        return;
    }
    // Switching the indicator timer off and on and clearing the phase makes the new node's
    // blinking begin from off.
    timers_.Ind().SetEnabled(false);
    timers_.Ind().SetEnabled(true);
    blinkPhase_ = false;
    const TreeItem* item = Selected();
    // Only a device with a known state moves the grids to its program and step. A group resets
    // them to row 1 with row selection and, outside read-only mode, without editing. A device with
    // an unknown state leaves the grids unchanged.
    const std::optional<CState> state = item && item->device ? item->device->KnownState() : std::nullopt;
    if (state) {
        // A failed program move (no program current) leaves the step grid where it is.
        if (grids_.MoveProgram(grids_.programs.RowOrFirst(state->Program))) {
            grids_.MoveStep(grids_.steps.RowOrFirst(state->Step));
        }
        grids_.steps.rowSelect = false;
        if (!readOnly_) grids_.steps.editable = true;
        // Column 1 is chosen because StepCellChosen refuses column 0 outside row selection.
        grids_.steps.column = 1;
    } else if (item && item->group) {
        grids_.MoveProgram(1);
        grids_.MoveStep(1);
        grids_.programs.selectionActive = 0;
        grids_.steps.selectionActive = 0;
        grids_.steps.rowSelect = true;
        if (!readOnly_) grids_.steps.editable = false;
    }
    RefreshView();
}

void MainConsole::TreeClick() {
    const TreeItem* item = Selected();
    if (!Kernel() || !item) return;
    if (item->device) {
        // currentGroup_ becomes the device's group or the group itself, and the record panel is
        // filled from it.
        currentGroup_ = item->device->Group();
        SetGridRowCounts();
        // Only an enabled device gets kIdentify appended, with both arguments 0.
        if (item->device->Enabled.load()) item->device->Append(kIdentify, 0, 0);
    } else {
        currentGroup_ = item->group;
    }
    if (currentGroup_) record_.FillFrom(*currentGroup_);
}

void MainConsole::TreeDoubleClick() {
    const TreeItem* item = Selected();
    // Double-clicking a group redraws the tree icons.
    if (item && item->group) host_.RebuildTreeIcons();
}

void MainConsole::TreeKey(int key) {
    // The key is mapped using the selection and the group count; both edit actions open the same
    // dialog path.
    switch (TreeKeyFor(key, Selected(), tree_.GroupCount())) {
        case TreeKeyAction::Delete:
            DeleteSelected();
            break;
        case TreeKeyAction::EditGroup:
        case TreeKeyAction::EditDevice:
            EditSelected();
            break;
        case TreeKeyAction::None:
            break;
    }
}

void MainConsole::AddGroup() {
    if (!Kernel()) return;
    editor_->AddGroup();
    host_.RebuildTreeIcons();
    SaveDevices();
    RefreshView();
}

void MainConsole::AddDevice() {
    TreeItem* item = Selected();
    if (!Kernel() || !item) return;
    if (TreeItem* added = editor_->AddDevice(*item)) SelectNode(added->handle);
    host_.RebuildTreeIcons();
    SaveDevices();
    RefreshView();
}

void MainConsole::DeleteSelected() {
    TreeItem* item = Selected();
    if (!Kernel() || !item) return;
    if (host_.AskYesNo(kDeleteQuestionCaption, PlantEditor::DeleteQuestion(*item))) {
        // The index is taken before the deletion, so SelectAfterRemoval can pick the node that
        // moved into that place. The icons are rebuilt even when the question is declined.
        TreeItem* parent = item->parent;
        const auto& siblings = parent ? parent->children : tree_.Roots();
        const auto at =
            std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == item; });
        const auto index = static_cast<std::size_t>(at - siblings.begin());
        editor_->Delete(*item);
        SelectAfterRemoval(parent, index);
    }
    host_.RebuildTreeIcons();
}

// The node that took the removed one's place, else the one before it, else its parent.
void MainConsole::SelectAfterRemoval(TreeItem* parent, std::size_t index) {
    // Example: deleting index 2 of 3 siblings leaves 2, so index 2 is past the end and the last
    // sibling is chosen. With no siblings left the parent is chosen, and a removed root without
    // siblings leaves nothing selected.
    const auto& siblings = parent ? parent->children : tree_.Roots();
    TreeItem* next = nullptr;
    if (index < siblings.size()) {
        next = siblings[index].get();
    } else if (!siblings.empty()) {
        next = siblings.back().get();
    } else {
        next = parent;
    }
    // With no next node, the cleared selection is what gets published.
    selected_ = kNoTreeNode;
    if (next) {
        TreeChange(next->handle);
    } else {
        PublishSelection();
    }
}

void MainConsole::SwitchSelected() {
    if (const TreeItem* item = Selected(); Kernel() && item) editor_->Switch(*item);
}

void MainConsole::MoveSelected(bool up) {
    TreeItem* item = Selected();
    if (!Kernel() || !item) return;
    if (up) {
        editor_->MoveUp(*item);
    } else {
        editor_->MoveDown(*item);
    }
}

void MainConsole::EditSelected() {
    const TreeItem* item = Selected();
    // Needs a kernel, a selection and the plant dialogs.
    if (!Kernel() || !item || !dialogs_->HasPlantDialogs()) return;
    if (item->device) {
        dialogs_->EditDevice(item->device);
    } else {
        dialogs_->EditGroup(item->group);
    }
    // After the dialog, the node is entered again so that the grids and panels show the edited
    // settings.
    if (Kernel()) TreeChange(selected_);
}

void MainConsole::SetGridRowCounts() {
    if (const TreeItem* item = Selected(); item && item->device) grids_.SetRowCounts(*item->device);
}

void MainConsole::GridEnter(bool programGrid) {
    // Entering the program grid activates its selection; entering the step grid copies the program
    // grid's state.
    if (programGrid) {
        grids_.programs.selectionActive = 1;
    } else {
        grids_.steps.selectionActive = grids_.programs.selectionActive;
    }
    RefreshView();
}

void MainConsole::ProgramRowChosen(int row) {
    grids_.MoveProgram(row);
    PublishSelection();
}

bool MainConsole::StepCellChosen(int row, int column) {
    // Outside row selection, column 0 cannot be chosen. A refused row move leaves the column as it
    // was.
    if (!grids_.steps.rowSelect && column == 0) return false;
    if (!grids_.MoveStep(row)) return false;
    grids_.steps.column = column;
    return true;
}

bool MainConsole::StepEnter() {
    const TreeItem* item = Selected();
    if (!HasGroups() || !item || !item->device) return false;
    const int program = grids_.programs.row;
    const int step = grids_.steps.row;
    // Rows are 1-based, and the step must be within kGridRows so that it can index grids_.cells.
    if (program < 1 || step < 1 || step > kGridRows) return false;
    // A grid that cannot be edited writes nothing, also when Enter is pressed on a row as shown.
    if (!grids_.steps.editable) return false;
    WriteStepRow(*item->device, program, step, grids_.cells[static_cast<std::size_t>(step)],
                 counter_.NowMs());
    return true;
}

void MainConsole::StartButton() {
    const TreeItem* item = Selected();
    if (!HasGroups() || !item) return;
    const ChosenStep chosen = ChosenInGrids(grids_);
    // The question is asked only when confirmation is on, Start is enabled, and both a program and
    // a step are chosen.
    if (Kernel()->GetSettings().confirmStart && panel_.startEnabled && chosen.program != 0 &&
        chosen.step != 0) {
        const std::string caption =
            item->device ? PlainCaption(item->device->Caption.Get()) : item->group->Caption.Get();
        if (!host_.AskOkCancel(kStartQuestionCaption, StartQuestion(chosen, caption))) return;
    }
    // A refused start skips the start check and the history lists.
    if (!StartPrograms(item->device.get(), item->group.get(), grids_, panel_.startEnabled)) return;
    // Only a group start is handed to the start check, with its zones, the chosen step and the
    // time.
    if (item->group)
        TellIdleZones(startCheck_.Started(item->group->Devices().Snapshot(), chosen, counter_.NowMs()));
    // The texts just used head the history lists.
    if (SaveHistoryLists()) LoadHistoryLists();
}

void MainConsole::TellIdleZones(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        log_.WriteLog(text);
        statusNotice_ = text;  // the latest; error.log keeps them all
    }
}

std::string MainConsole::TakeStatusNotice() {
    // Returns the latest notice once and clears it.
    return std::exchange(statusNotice_, std::string());
}

void MainConsole::StopButton() {
    const TreeItem* item = Selected();
    if (!HasGroups() || !item) return;
    // StopPrograms decides with the Stop button's state.
    StopPrograms(item->device.get(), item->group.get(), panel_.stopEnabled);
}

void MainConsole::RecordTextEdited(RecordField field, const std::string& text) {
    record_.EditText(field, text, currentGroup_.get());
}

void MainConsole::PublishSelection() {
    shownNode_.store(selected_);
    shownProgram_.store(grids_.programs.row);
    shownFirstStep_.store(grids_.steps.topRow);
    // The last step is capped at rowCount - 1: a last visible row of 20 in a grid of 12 rows
    // stores 11.
    shownLastStep_.store(std::min(grids_.steps.LastVisibleRow(), grids_.steps.rowCount - 1));
}

}  // namespace thermodesk
