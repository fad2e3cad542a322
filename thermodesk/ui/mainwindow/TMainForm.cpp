/*
 * Builds the main window's widgets and binds each of them to the MainConsole. Most user events go
 * through Run, which pulls the grids' view state into the console, runs the handler and then
 * pushes the console's whole state back to the widgets in ShowAll. The console drives the three
 * timers through QtTimerSwitch adapters. A close goes through closeEvent and CloseQuery to
 * Terminate, which stops the timers, calls FormClose, hides the window and emits Closed.
 * Activation after a modal window is detected by watching each modal window's visibility.
 */
#include "thermodesk/ui/mainwindow/TMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "common/desktop/Caption.h"
#include "thermodesk/console/alarms/JournalView.h"
#include "thermodesk/ui/alarms/AlarmControls.h"
#include "thermodesk/ui/look/Glyphs.h"
#include "thermodesk/ui/look/Look.h"
#include "thermodesk/ui/mainwindow/LinkFaultLabel.h"
#include "thermodesk/ui/mainwindow/LinkHealthLabel.h"
#include "thermodesk/ui/mainwindow/TfrmBusy.h"
#include "thermodesk/ui/panel/RecordPanelView.h"
#include "thermodesk/ui/panel/StatusPanel.h"
#include "thermodesk/ui/panel/StringGrid.h"
#include "thermodesk/ui/tree/DeviceTreeView.h"

namespace thermodesk {
namespace {

// Client area size; the constructor adds the menu bar's height, and the first splitter sizes
// derive from its height (734 - 345 = 389 for the upper part).
constexpr QSize kInitialClient(845, 734);
constexpr QSize kMinimumSize(560, 550);
// Default lower-area height, also used when the saved graph height is not positive.
constexpr int kLowerAreaHeight = 345;
// Fixed width of each status label; the protocol label may shrink below it while a fault is shown.
constexpr int kStatusPanelWidth = 400;
// A passing message covers the connection and protocol panels this long.
constexpr int kStatusNoticeMs = 30000;

// Converts every console text for Qt.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// Members are built in declaration order, so the timers and their switches exist before
// MainConsole receives pointers to the switches and this window as its host.
TMainForm::TMainForm(ConsoleSetup setup, desktop::UserPrompts& prompts, QWidget* parent)
    : QMainWindow(parent),
      prompts_(prompts),
      console_(std::make_unique<MainConsole>(std::move(setup), static_cast<ConsoleHost&>(*this),
                                             UiTimers{&uiSwitch_, &indSwitch_, &watchdogSwitch_})) {
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(desktop::VersionCaption(QString::fromUtf8(kApplicationTitle)));
    setWindowIcon(look::ProgramIcon());
    setFont(look::UiFont());
    setMinimumSize(kMinimumSize);
    // Only the intervals are set here; the console starts and stops the timers through the
    // switches.
    uiTimer_.setInterval(kRefreshPeriod);
    indTimer_.setInterval(kBlinkPeriod);
    watchdogTimer_.setInterval(kWatchdogPeriod);
    // The refresh timer goes through Run, so grid state is pulled first and everything is shown
    // after. The blink timer repaints only the digits, and the watchdog tick shows nothing.
    connect(&uiTimer_, &QTimer::timeout, this, [this] { Run([this] { console_->RefreshView(); }); });
    connect(&indTimer_, &QTimer::timeout, this, [this] {
        console_->IndTimerTick();
        ShowDigits();
    });
    connect(&watchdogTimer_, &QTimer::timeout, this, [this] { console_->WatchdogTick(); });

    // The widgets come first: BuildMenu ends by calling SetDialogLauncher, and the later steps use
    // the grids and the tree view.
    BuildWidgets();
    BuildMenu();
    BuildActions();
    resize(kInitialClient.width(), kInitialClient.height() + menuBar()->sizeHint().height());
    // With the settings missing, no sizes are restored, and there is no tray icon, activation
    // watch or start-up; every Run and ShowAll then returns early because there is no kernel.
    if (console_->SettingsMissing()) return;

    ApplySavedSizes();
    // The window is centred using the size just restored.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    // Without a system tray tray_ stays null, and minimising then stays an ordinary minimise.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(look::ProgramIcon(), this);
        tray_->setToolTip(QString::fromUtf8(kApplicationTitle));
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick) RestoreFromTray();
        });
        tray_->show();
    }
    WatchActivations();
    console_->StartUp();
    ShowAll();
}

// The timers stop first, so no timeout handler can reach the console while it is being destroyed.
TMainForm::~TMainForm() {
    uiTimer_.stop();
    indTimer_.stop();
    watchdogTimer_.stop();
    console_.reset();
}

void TMainForm::BuildWidgets() {
    // Widgets are created without parents; the layouts and the splitter reparent them into the
    // window.
    treeView_ = new DeviceTreeView(console_->Tree());
    treeView_->setFont(look::UiFont());
    statusPanel_ = new StatusPanel;
    // Each column is given as a title and a width.
    gridP_ = new StringGrid("StringGridP", {{"Программа", 65}});
    gridS_ = new StringGrid("StringGridS",
                            {{"Ступень", 54}, {"Температура", 77}, {"Выдержка", 65}, {"Скорость", 72}});
    ConnectTree();
    ConnectGrids();

    auto* grids = new QHBoxLayout;
    grids->setSpacing(4);
    grids->addWidget(gridP_);
    grids->addWidget(gridS_);
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(statusPanel_);
    right->addLayout(grids, 1);
    auto* upperLayout = new QHBoxLayout;
    upperLayout->setContentsMargins(4, 4, 4, 2);
    upperLayout->addWidget(treeView_, 1);
    upperLayout->addLayout(right);
    auto* upper = new QWidget;
    upper->setLayout(upperLayout);

    record_ = new RecordPanelView;
    graph_ = new GraphArea;
    timeAxis_ = new TimeAxisStrip;
    lowerArea_ = new QWidget;
    lowerArea_->setObjectName(QStringLiteral("Panel100"));
    auto* lowerLayout = new QVBoxLayout(lowerArea_);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    lowerLayout->addWidget(record_);
    lowerLayout->addWidget(graph_, 1);
    lowerLayout->addWidget(timeAxis_);

    splitter_ = new QSplitter(Qt::Vertical);
    splitter_->setHandleWidth(3);
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(upper);
    splitter_->addWidget(lowerArea_);
    // Only the upper part grows when the window is resized; the lower area keeps its height, and
    // neither part can be dragged away.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    splitter_->setSizes({kInitialClient.height() - kLowerAreaHeight, kLowerAreaHeight});
    setCentralWidget(splitter_);

    // Label 0 is the connection panel and label 1 the protocol panel.
    for (int i = 0; i < 2; ++i) {
        statusLabels_[i] = new QLabel;
        statusLabels_[i]->setFixedWidth(kStatusPanelWidth);
        statusBar()->addWidget(statusLabels_[i]);
    }
    // Both labels are inserted at index 1 with stretch 1, so the health label lands first:
    // connection, health, fault, protocol, and at the far right the alarm count button.
    linkFault_ = new LinkFaultLabel;
    statusBar()->insertWidget(1, linkFault_, 1);
    linkHealth_ = new LinkHealthLabel;
    statusBar()->insertWidget(1, linkHealth_, 1);
    alarms_ = new AlarmControls(this);
    statusBar()->addPermanentWidget(alarms_->CountButton());
    connect(alarms_->CountButton(), &QPushButton::clicked, this,
            [this] { alarms_->OpenJournal(console_->Alarms()); });

    connect(statusPanel_->StartButton(), &QPushButton::clicked, this,
            [this] { Run([this] { console_->StartButton(); }); });
    connect(statusPanel_->StopButton(), &QPushButton::clicked, this,
            [this] { Run([this] { console_->StopButton(); }); });
    // Exit closes the window, which goes through closeEvent and its question.
    connect(statusPanel_->ExitButton(), &QPushButton::clicked, this, &QWidget::close);
    // Text edits go straight to the console rather than through Run, so no ShowAll follows each
    // keystroke.
    connect(record_, &RecordPanelView::TextEdited, this, [this](int field, const QString& text) {
        console_->RecordTextEdited(static_cast<RecordField>(field), text.toStdString());
    });
    connect(record_, &RecordPanelView::LockClicked, this, [this](int field) {
        Run([this, field] { console_->LockClicked(static_cast<RecordField>(field)); });
    });
}

void TMainForm::BuildMenu() {
    // "Устройства" belongs to the menu but is never shown.
    menuBar()->addMenu(QStringLiteral("Устройства"))->menuAction()->setVisible(false);
    QMenu* settings = menuBar()->addMenu(QStringLiteral("Настройки"));
    settingsAction_ = settings->addAction(QStringLiteral("Настройки программы"), this,
                                          [this] { Run([this] { console_->Dialogs().ProgramSettings(); }); });
    settingsAction_->setObjectName(QStringLiteral("N7"));
    settings->addSeparator();
    settings->addAction(QStringLiteral("Выход"), this, &QWidget::close)->setObjectName(QStringLiteral("N8"));
    QMenu* alarms = menuBar()->addMenu(QStringLiteral("Аварии"));
    QAction* journal = alarms->addAction(QString::fromUtf8(kJournalMenuText), this,
                                         [this] { alarms_->OpenJournal(console_->Alarms()); });
    journal->setObjectName(QStringLiteral("NAlarmJournal"));
    journal->setShortcut(Qt::Key_F8);
    QMenu* help = menuBar()->addMenu(QStringLiteral("Справка"));
    aboutAction_ =
        help->addAction(QStringLiteral("О программе"), this, [this] { console_->Dialogs().About(); });
    aboutAction_->setObjectName(QStringLiteral("N10"));
    // Sets the first enabled state of the settings and about actions.
    SetDialogLauncher(nullptr);
}

void TMainForm::BuildActions() {
    // Adds window-wide shortcut actions to the window itself, so the keys work whichever child has
    // the focus.
    const auto key = [this](const char* name, Qt::Key shortcut, auto handler) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
    };
    key("Action1", Qt::Key_F9, [this] { Run([this] { console_->StartButton(); }); });
    key("Action2", Qt::Key_F10, [this] { Run([this] { console_->StopButton(); }); });
    key("Action3", Qt::Key_F12, [this] { close(); });
    key("Action4", Qt::Key_F5, [this] { treeView_->setFocus(Qt::ShortcutFocusReason); });
    // F6 and F7 only focus a grid that is enabled.
    key("Action5", Qt::Key_F6, [this] {
        if (gridP_->isEnabled()) gridP_->setFocus(Qt::ShortcutFocusReason);
    });
    key("Action6", Qt::Key_F7, [this] {
        if (gridS_->isEnabled()) gridS_->setFocus(Qt::ShortcutFocusReason);
    });
}

void TMainForm::ConnectTree() {
    connect(treeView_, &DeviceTreeView::NodeChanged, this,
            [this](TreeNodeHandle node) { Run([this, node] { console_->TreeChange(node); }); });
    connect(treeView_, &DeviceTreeView::NodeClicked, this,
            [this] { Run([this] { console_->TreeClick(); }); });
    // A double click is passed on without Run, so no pull or show surrounds it.
    connect(treeView_, &DeviceTreeView::NodeDoubleClicked, this, [this] { console_->TreeDoubleClick(); });
    connect(treeView_, &DeviceTreeView::NodeKey, this,
            [this](int key) { Run([this, key] { console_->TreeKey(key); }); });
    connect(treeView_, &DeviceTreeView::MenuRequested, this, &TMainForm::ShowTreeMenu);
}

void TMainForm::ConnectGrids() {
    // A click in a grid, or leaving it, only refreshes the view, with the grid state pulled first.
    const auto refresh = [this] { Run([this] { console_->RefreshView(); }); };
    for (StringGrid* grid : {gridP_, gridS_}) {
        connect(grid, &StringGrid::Clicked, this, refresh);
        connect(grid, &StringGrid::Left, this, refresh);
    }
    connect(gridP_, &StringGrid::Entered, this, [this] { Run([this] { console_->GridEnter(true); }); });
    connect(gridS_, &StringGrid::Entered, this, [this] { Run([this] { console_->GridEnter(false); }); });
    connect(gridP_, &StringGrid::CellChosen, this,
            [this](int row, int) { Run([this, row] { console_->ProgramRowChosen(row); }); });
    connect(gridS_, &StringGrid::CellChosen, this, [this](int row, int column) {
        Run([this, row, column] { console_->StepCellChosen(row, column); });
    });
    // Enter in the step grid copies the selected row's texts from the widget into the console
    // before StepEnter. The row number indexes cells directly; rows outside 1..kGridRows are not
    // copied, but StepEnter still runs.
    connect(gridS_, &StringGrid::EnterPressed, this, [this] {
        Run([this] {
            const int row = console_->Grids().steps.row;
            if (row >= 1 && row <= kGridRows)
                console_->Grids().cells[static_cast<std::size_t>(row)] = gridS_->RowTexts(row);
            console_->StepEnter();
        });
    });
}

// A saved window size is applied only when both its width and height are positive; the height is
// the client height, so the menu bar is added back, the same as in Sizes.
void TMainForm::ApplySavedSizes() {
    const Settings& settings = console_->Kernel()->GetSettings();
    if (settings.windowCW > 0 && settings.windowCH > 0) {
        resize(settings.windowCW, settings.windowCH + menuBar()->sizeHint().height());
    }
    // The lower area takes the saved graph height or the default, and the upper part gets the rest
    // but at least 1. For example, a height of 800 with no saved value gives {455, 345}.
    const int lower = settings.graphHeight > 0 ? settings.graphHeight : kLowerAreaHeight;
    splitter_->setSizes({std::max(1, height() - lower), lower});
}

template <typename Event>
void TMainForm::Run(Event&& event) {
    // Without a kernel (settings missing) nothing is pulled, run or shown.
    if (!console_->Kernel()) return;
    // Pulled before the event, so the console sees the grids' current cursor and selection.
    PullGrids();
    event();
    ShowAll();
}

void TMainForm::PullGrids() {
    gridP_->PullState(console_->Grids().programs);
    gridS_->PullState(console_->Grids().steps);
}

// Copies all console state into the widgets. Texts and tooltips are set only when they differ, so
// repeated refreshes leave unchanged labels alone.
void TMainForm::ShowAll() {
    if (!console_->Kernel()) return;
    const TreeItem* selected = console_->Selected();
    // With nothing selected the tree is shown with no node.
    treeView_->ShowTree(selected ? selected->handle : kNoTreeNode);
    statusPanel_->ShowPanel(console_->Panel());
    statusPanel_->ShowOutlook(console_->Outlook());
    ShowDigits();
    ProgramGrids& grids = console_->Grids();
    gridP_->ShowState(grids.programs);
    gridS_->ShowState(grids.steps);
    gridS_->ShowCells(grids.cells);
    record_->ShowRecord(console_->Record());
    for (int i = 0; i < 2; ++i) {
        const QString text = Q(console_->StatusTexts()[static_cast<std::size_t>(i)]);
        if (statusLabels_[i]->text() != text) statusLabels_[i]->setText(text);
    }
    // The connection tooltip is also the fault text. The fault label changes only when the tooltip
    // does, and an empty tooltip hides it.
    if (const QString tip = Q(console_->ConnectionToolTip()); statusLabels_[0]->toolTip() != tip) {
        statusLabels_[0]->setToolTip(tip);
        linkFault_->ShowFault(tip);
    }
    // Beside a fault the protocol panel keeps only the room its text needs, and none without a text.
    QLabel* protocol = statusLabels_[1];
    // Read after ShowFault, so it reflects this pass.
    const bool fault = !linkFault_->Fault().isEmpty();
    // A fault's text says more than the counts and needs their room.
    linkHealth_->ShowHealth(Q(console_->LinkHealth()), console_->LinkHealthFaulty());
    linkHealth_->setVisible(!fault);
    // During a fault the protocol label stays visible only if it has text. Its width is then its
    // size hint capped at 400, and without a fault it goes back to 400. The minimum width is
    // compared so the width is set only on a change.
    protocol->setVisible(!fault || !protocol->text().isEmpty());
    const int protocolWidth =
        fault ? std::min(kStatusPanelWidth, protocol->sizeHint().width()) : kStatusPanelWidth;
    if (protocol->minimumWidth() != protocolWidth) protocol->setFixedWidth(protocolWidth);
    // Nothing is redrawn without a selection; back is left at 0 here.
    if (selected) graph_->Redraw({selected->device, selected->group});
    alarms_->Show(console_->Alarms());
    // A non-empty notice becomes a temporary status bar message for 30 s; an empty one leaves the
    // bar alone.
    if (const std::string notice = console_->TakeStatusNotice(); !notice.empty()) {
        statusBar()->showMessage(Q(notice), kStatusNoticeMs);
    }
}

// Shared by ShowAll and the blink timer, so a blink repaints only the digits, in the console's
// blink phase.
void TMainForm::ShowDigits() {
    statusPanel_->ShowDigits(console_->Panel().digits, console_->BlinkPhase());
}

// panel indexes the two status labels, 0 or 1, and is not range-checked.
QString TMainForm::StatusText(int panel) const {
    return statusLabels_[panel]->text();
}
QString TMainForm::StatusToolTip(int panel) const {
    return statusLabels_[panel]->toolTip();
}
QString TMainForm::LinkHealthText() const {
    return linkHealth_->Health();
}

// The settings and about actions are enabled exactly when the console reports the matching dialog.
void TMainForm::SetDialogLauncher(DialogLauncher* dialogs) {
    console_->SetDialogLauncher(dialogs);
    settingsAction_->setEnabled(console_->Dialogs().HasSettingsDialog());
    aboutAction_->setEnabled(console_->Dialogs().HasAboutBox());
}

void TMainForm::SetGraphPainter(GraphPainter* painter) {
    graph_->SetPainter(painter);
}

// Opens only for a right-click on a node's text while a kernel exists. The menu is built afresh
// from MenuForSelected each time, every item runs through Run, and exec blocks until the menu
// closes, so the menu can live on the stack.
void TMainForm::ShowTreeMenu(const QPoint& globalPosition, bool onText) {
    if (!onText || !console_->Kernel()) return;
    const TreeMenuView view = console_->MenuForSelected();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("Popup_DeviceTree"));
    const auto item = [&](const char* name, const std::string& caption, bool enabled, auto handler) {
        QAction* action = menu.addAction(Q(caption), this, [this, handler] { Run(handler); });
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
        return action;
    };
    item("Group_Add", kAddGroupCaption, true, [this] { console_->AddGroup(); });
    item("Device_Add", view.addDeviceCaption, view.addDeviceEnabled, [this] { console_->AddDevice(); });
    menu.addSeparator();
    item("Device_Edit", kEditCaption, view.editEnabled, [this] { console_->EditSelected(); });
    item("Device_Delete", kDeleteCaption, view.deleteEnabled, [this] { console_->DeleteSelected(); });
    // The switch item and its separator are shown or hidden together.
    menu.addSeparator()->setVisible(view.switchVisible);
    item("SwitchDevice", view.switchCaption, true, [this] {
        console_->SwitchSelected();
    })->setVisible(view.switchVisible);
    menu.addSeparator();
    item("MoveUp", kMoveUpCaption, true, [this] { console_->MoveSelected(true); });
    item("MoveDown", kMoveDownCaption, true, [this] { console_->MoveSelected(false); });
    menu.exec(globalPosition);
}

void TMainForm::WatchActivations() {
    // FormActivate runs at the first showing and whenever the window becomes active again after a
    // modal window of the program (a dialog, a message box) was active.
    // It runs as soon as the last modal window has gone, not when this window gets the focus back:
    // without a window manager that happens only with the operator's first click, and activating
    // then would move the selection away from the node just clicked.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        // Only modal windows are watched; UniqueConnection keeps one connection per window however
        // often it gains the focus.
        if (window && window->modality() != Qt::NonModal) {
            connect(window, &QWindow::visibleChanged, this, &TMainForm::ModalVisibilityChanged,
                    Qt::UniqueConnection);
        }
    });
}

void TMainForm::ModalVisibilityChanged(bool visible) {
    // Only a modal window going away matters.
    if (visible) return;
    // Queued: the window that just went may still count as modal while it hides.
    QTimer::singleShot(0, this, [this] {
        // modalWindow() being null means no other modal window remains, so nested dialogs activate
        // only once at the end; after a close nothing is activated.
        if (!QGuiApplication::modalWindow() && !closed_) FormActivate();
    });
}

// Only the first showing activates, queued so that it runs after the show has finished.
void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (activatedOnce_) return;
    activatedOnce_ = true;
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TMainForm::FormActivate() {
    Run([this] { console_->FormActivate(); });
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Acts only on a change to minimised, with a tray icon present, while the console is not
    // already in the tray.
    if (event->type() != QEvent::WindowStateChange || !tray_ || !isMinimized() || console_->InTray()) return;
    // Minimising goes to the tray: the window and its taskbar entry disappear behind the icon.
    QTimer::singleShot(0, this, [this] { MinimiseToTray(); });
}

// Also a ConsoleHost call; without a tray icon it falls back to an ordinary minimise.
void TMainForm::MinimiseToTray() {
    if (!tray_) {
        showMinimized();
        return;
    }
    hide();
    console_->TrayMinimised();
}

// showNormal clears the minimised state before the window is raised and the console told.
void TMainForm::RestoreFromTray() {
    showNormal();
    raise();
    activateWindow();
    console_->TrayRestored();
}

void TMainForm::PowerBroadcast(bool suspending) {
    console_->PowerBroadcast(suspending);
}

void TMainForm::EndSession() {
    console_->EndSession();
    // A question open at that moment (the close question among them) is answered as by its close box;
    // a close already in progress then goes on without asking (closeEvent).
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    // The close still goes through closeEvent.
    close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // After Terminate every further close is accepted at once.
    if (closed_) {
        event->accept();
        return;
    }
    // A second request while the first is being carried out changes nothing.
    if (console_->Closing() || !console_->Kernel()) {
        event->ignore();
        return;
    }
    // Ended from outside while the close question was open: the end asks nothing.
    if (!console_->CloseQuery() && !(console_->Terminating() && console_->CloseQuery())) {
        event->ignore();
        return;
    }
    // The shutdown runs before the event is accepted.
    Terminate();
    event->accept();
}

// Reached from closeEvent and from a queued RequestTermination; closed_ makes a second call do
// nothing. The window is hidden rather than closed, and Closed tells the program it may end.
void TMainForm::Terminate() {
    if (closed_) return;
    uiTimer_.stop();
    indTimer_.stop();
    console_->FormClose();
    closed_ = true;
    hide();
    if (tray_) tray_->hide();
    emit Closed();
}

// ConsoleHost

void TMainForm::ShowError(const std::string& caption, const std::string& text) {
    prompts_.ShowError(this, Q(caption), Q(text));
}

void TMainForm::ShowWarning(const std::string& caption, const std::string& text) {
    // A single warning box is created on first use and reused. It is non-modal, so it blocks
    // nothing; its caption is set at creation, and each warning replaces its text.
    if (!warningBox_) {
        warningBox_ = new QMessageBox(QMessageBox::Warning, Q(caption), {}, QMessageBox::Ok, this);
        warningBox_->setWindowModality(Qt::NonModal);
    }
    warningBox_->setText(Q(text));
    warningBox_->show();
}

bool TMainForm::AskOkCancel(const std::string& caption, const std::string& text) {
    return prompts_.AskOkCancel(this, Q(caption), Q(text));
}

bool TMainForm::AskYesNo(const std::string& caption, const std::string& text) {
    return prompts_.AskYesNo(this, Q(caption), Q(text));
}

// Queued, so termination runs only after the console call that asked for it has returned.
void TMainForm::RequestTermination() {
    QMetaObject::invokeMethod(
        this, [this] { Terminate(); }, Qt::QueuedConnection);
}

void TMainForm::WhileBusy(const std::function<void()>& work) {
    // The busy window is created once, on first use.
    if (!busy_) busy_ = new TfrmBusy(this);
    busy_->RunWhileShown(work);
}

// Width, client height without the menu bar, and lower-area height, matching what ApplySavedSizes
// adds back.
WindowSizes TMainForm::Sizes() const {
    return {width(), height() - menuBar()->height(), lowerArea_->height()};
}

void TMainForm::RebuildTreeIcons() {
    // The tree icons are rebuilt from the console's current icon list.
    treeView_->SetIcons(treeIcons_.Icons(console_->TreeIconList()));
}

}  // namespace thermodesk
