#pragma once
// ThermoDesk's main window: the device tree on the left, the status panel, the digit indicators and
// the program and step grids on the right, the record panel and the live graph under the splitter,
// the status bar, the menu, the keys F5 F6 F7 F9 F10 F12 and the tray icon. Every rule is the
// MainConsole's; this class binds widgets to it, runs its timers and answers its ConsoleHost calls.
// Threads: the user-interface thread.

#include <QMainWindow>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <memory>

#include "common/desktop/UserPrompts.h"
#include "thermodesk/console/mainwindow/MainConsole.h"
#include "thermodesk/ui/mainwindow/GraphArea.h"
#include "thermodesk/ui/mainwindow/TimeAxisStrip.h"
#include "thermodesk/ui/tree/TreeIconImages.h"

class QAction;
class QLabel;
class QMessageBox;
class QSplitter;

namespace thermodesk {

class AlarmControls;
class DeviceTreeView;
class LinkFaultLabel;
class LinkHealthLabel;
class RecordPanelView;
class StatusPanel;
class StringGrid;
class TfrmBusy;

class QtTimerSwitch final : public SwitchTimer {
  public:
    explicit QtTimerSwitch(QTimer& timer) : timer_(timer) {}
    bool Enabled() const override { return timer_.isActive(); }
    void SetEnabled(bool enabled) override {
        if (enabled) {
            timer_.start();
        } else {
            timer_.stop();
        }
    }

  private:
    QTimer& timer_;
};

class TMainForm final : public QMainWindow, private ConsoleHost {
    Q_OBJECT

  public:
    // Builds the kernel through the console; when the settings file is missing the window stays empty
    // and the caller shows the message and ends (Console().SettingsMissing()).
    TMainForm(ConsoleSetup setup, desktop::UserPrompts& prompts, QWidget* parent = nullptr);
    ~TMainForm() override;

    MainConsole& Console() { return *console_; }
    // Not owned; they outlive the window. nullptr: none.
    void SetDialogLauncher(DialogLauncher* dialogs);
    void SetGraphPainter(GraphPainter* painter);

    // From the tray (double click) or from a second start of the program.
    void RestoreFromTray();
    // logind's PrepareForSleep: true before a suspend, false after the resume.
    void PowerBroadcast(bool suspending);
    // A signal asks the program to end: the close runs without the question.
    void EndSession();

    // Widgets by their form names, for tests.
    DeviceTreeView& TreeView2() const { return *treeView_; }
    StringGrid& StringGridP() const { return *gridP_; }
    StringGrid& StringGridS() const { return *gridS_; }
    StatusPanel& Panel() const { return *statusPanel_; }
    RecordPanelView& Record() const { return *record_; }
    GraphArea& PaintBox2() const { return *graph_; }
    TimeAxisStrip& TimeAxis() const { return *timeAxis_; }
    QString LinkHealthText() const;
    QString StatusText(int panel) const;
    QString StatusToolTip(int panel) const;
    AlarmControls& Alarms() const { return *alarms_; }

  signals:
    // The close has run (kernel gone): the program may end.
    void Closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // ConsoleHost
    void ShowError(const std::string& caption, const std::string& text) override;
    void ShowWarning(const std::string& caption, const std::string& text) override;
    bool AskOkCancel(const std::string& caption, const std::string& text) override;
    bool AskYesNo(const std::string& caption, const std::string& text) override;
    void RequestTermination() override;
    void WhileBusy(const std::function<void()>& work) override;
    WindowSizes Sizes() const override;
    void MinimiseToTray() override;
    void RebuildTreeIcons() override;

    void BuildWidgets();
    void BuildMenu();
    void BuildActions();
    void ConnectTree();
    void ConnectGrids();
    void ApplySavedSizes();
    void ShowTreeMenu(const QPoint& globalPosition, bool onText);
    void WatchActivations();
    void ModalVisibilityChanged(bool visible);
    void FormActivate();
    void Terminate();
    // Runs a console event with the grids' view state taken in first and everything shown after.
    template <typename Event>
    void Run(Event&& event);
    void PullGrids();
    void ShowAll();
    void ShowDigits();

    desktop::UserPrompts& prompts_;
    QTimer uiTimer_;
    QTimer indTimer_;
    QTimer watchdogTimer_;
    QtTimerSwitch uiSwitch_{uiTimer_};
    QtTimerSwitch indSwitch_{indTimer_};
    QtTimerSwitch watchdogSwitch_{watchdogTimer_};
    std::unique_ptr<MainConsole> console_;

    DeviceTreeView* treeView_ = nullptr;
    TreeIconList treeIcons_;
    StatusPanel* statusPanel_ = nullptr;
    StringGrid* gridP_ = nullptr;
    StringGrid* gridS_ = nullptr;
    RecordPanelView* record_ = nullptr;
    GraphArea* graph_ = nullptr;
    TimeAxisStrip* timeAxis_ = nullptr;
    LinkHealthLabel* linkHealth_ = nullptr;
    QWidget* lowerArea_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QLabel* statusLabels_[2] = {nullptr, nullptr};
    LinkFaultLabel* linkFault_ = nullptr;
    AlarmControls* alarms_ = nullptr;
    QAction* settingsAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    TfrmBusy* busy_ = nullptr;
    QMessageBox* warningBox_ = nullptr;
    bool activatedOnce_ = false;
    bool closed_ = false;
};

}  // namespace thermodesk
