#pragma once
// TrendScope's main window TMainForm: the page preview with the chart above, the archive list, the
// details memo and the button bars below, the status bar with the hint and the found-protocols text.
// Every rule lives in ViewerSession; this class binds widgets to it. The settings are saved when the
// window closes. User-interface thread only.

#include <QMainWindow>

#include <filesystem>
#include <memory>
#include <optional>

#include "trendscope/print/PrinterGeometry.h"
#include "trendscope/viewer/ViewerSession.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeView;

namespace trendscope::ui {

class ArchiveModel;
class ChartPlot;
class FilterDialog;
class PageSheet;
class ScaleDialog;
class SettingsDialog;

struct MainWindowSetup {
    ViewerSettings settings;                 // ProtocolDir already resolved by the folder rule
    std::string appDir;                      // the working directory at start
    std::filesystem::path settingsFile;      // written at shutdown
    std::optional<PrinterGeometry> printer;  // the default printer; nothing: printing is off
};

class MainWindow final : public QMainWindow, private ViewerObserver {
    Q_OBJECT
  public:
    MainWindow(MainWindowSetup setup, ViewerDialogs& dialogs, YieldPacing pacing = {},
               QWidget* parent = nullptr);
    ~MainWindow() override;

    ViewerSession& Session() { return *session_; }
    ChartPlot& Plot() { return *plot_; }
    // A later start of the program asked this one to come forward; once a close has begun it stays shut.
    void BringForward();

  signals:
    // The settings file had gone at shutdown: the program must end after the message.
    void SettingsFileMissing();
    // The window has closed and saved its settings: the program ends now, whatever comes after.
    void Closed();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // ViewerObserver
    void RowsReset() override;
    void RowInserted(std::size_t row) override;
    void SwatchesChanged() override;
    void ChartChanged() override;
    void CurvesGrew() override;
    void FoundTextChanged(const std::string& text) override;
    void CloseNow() override;

    QWidget* BuildControls();
    QWidget* BuildButtonColumn();
    QWidget* BuildTemperatureChoice();
    void BuildPopupMenu();
    QPushButton* Button(const char* name, const QString& text, const char* hint);
    void ConnectList();
    std::optional<std::size_t> SelectedRow() const;
    void ShowDetails();
    void ShowPopup(const QPoint& at);
    void OpenSettings();
    // "Отчёт…": the run quality report of the drawn protocols, or of the selected one.
    void MakeReport();
    void OpenFilter();
    void OpenScale();
    void Print();
    void SavePdf();
    void ApplyPage();
    bool SaveSettings();

    MainWindowSetup setup_;
    ViewerDialogs& dialogs_;
    PrinterGeometry printerGeometry_;
    std::unique_ptr<ViewerSession> session_;
    std::unique_ptr<QPrinter> printer_;
    ArchiveModel* model_ = nullptr;
    ChartPlot* plot_ = nullptr;
    PageSheet* sheet_ = nullptr;
    QTreeView* list_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    QLabel* page_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* found_ = nullptr;
    QCheckBox* relativeTime_ = nullptr;
    QRadioButton* workTemperature_ = nullptr;
    QRadioButton* auxTemperature_ = nullptr;
    QPushButton* print_ = nullptr;
    QList<QPushButton*> shiftButtons_;
    QMenu* popup_ = nullptr;
    QList<QAction*> popupActions_;
    SettingsDialog* settingsDialog_ = nullptr;
    FilterDialog* filterDialog_ = nullptr;
    ScaleDialog* scaleDialog_ = nullptr;
    QTimer* growthTimer_ = nullptr;
    bool shown_ = false;
    bool closing_ = false;  // a close was asked for; it may still wait for a read or scan
};

}  // namespace trendscope::ui
