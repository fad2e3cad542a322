#pragma once
// The viewer's rules without widgets: the archive list with its scan, filter, sort and details, the
// chart board, the folder choice, the settings, and the order in which the window's actions may run.
// Reading a file and scanning the archive let the window run (the yield given at construction); an
// action that would rebuild the list meanwhile waits until the read or scan has returned (a running
// scan is asked to stop first), and a close waits for them too. The window learns of changes through
// ViewerObserver and asks the user through ViewerDialogs. Used on the user-interface thread only.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "trendscope/archive/ArchiveFilter.h"
#include "trendscope/archive/ArchiveList.h"
#include "trendscope/archive/ArchiveScan.h"
#include "trendscope/chart/ChartBoard.h"
#include "trendscope/print/PrinterGeometry.h"
#include "trendscope/reader/YieldPacer.h"
#include "trendscope/settings/ViewerSettings.h"

namespace trendscope {

inline constexpr const char* kApplicationTitle = "ТАВИР Архив";
inline constexpr const char* kFolderChooserTitle = "Каталог экспорта протоколов";
inline constexpr const char* kDeleteQuestion = "Файл протокола будет удален с жесткого диска. Продолжить?";
inline constexpr const char* kDeleteCaption = "Внимание";

class ViewerObserver {
  public:
    virtual ~ViewerObserver() = default;
    virtual void RowsReset() = 0;                   // any row may have changed: rebuilt or sorted anew
    virtual void RowInserted(std::size_t row) = 0;  // one row came in at `row`
    virtual void SwatchesChanged() = 0;             // the colours of the rows
    virtual void ChartChanged() = 0;                // curves, axes, title or page
    virtual void CurvesGrew() = 0;                  // drawn curves got new points; nothing else changed
    virtual void FoundTextChanged(const std::string& text) = 0;
    virtual void CloseNow() = 0;  // a close that waited for a read or scan may go on
};

class ViewerDialogs {
  public:
    virtual ~ViewerDialogs() = default;
    // The folder chooser (folders only), starting at `start`; nothing when cancelled.
    virtual std::optional<std::string> ChooseFolder(const std::string& start) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void ShowError(const std::string& text) = 0;
    // OK / Cancel.
    virtual bool Confirm(const std::string& text, const std::string& caption) = 0;
    virtual std::optional<std::uint32_t> ChooseColor(std::uint32_t initial) = 0;  // 0xRRGGBB
    // Where "Сохранить PDF…" writes; nothing when cancelled.
    virtual std::optional<std::string> ChoosePdfFile(const std::string& start) = 0;
    // Where "Сохранить CSV…" writes; nothing when cancelled.
    virtual std::optional<std::string> ChooseCsvFile(const std::string& start) = 0;
};

// How often a read or scan lets the window run: every `interval`, the clock looked at every
// `ticksPerClockCheck` lines or files.
struct YieldPacing {
    unsigned ticksPerClockCheck = 64;
    std::chrono::milliseconds interval{20};
};

struct PopupState {
    bool addChart = true;
    bool removeChart = false;
    bool changeColor = false;
    bool removeAll = false;
};

// The settings dialog's fields; margins as distances from the paper edge.
struct SettingsForm {
    std::string folder;
    int left = 0, top = 0, right = 0, bottom = 0;
    int minimumX = 0, minimumY = 0;  // the unprintable offsets in whole millimetres
    int fontSize = 12;
    bool browseSubFolders = true;
};

class ViewerSession final {
  public:
    // `settings.ProtocolDir` is the folder to scan (see ProtocolDirAtStart).
    ViewerSession(ViewerSettings settings, std::string appDir, ViewerObserver& observer,
                  ViewerDialogs& dialogs, std::function<void()> yield = {},
                  CurvePointsFactory makePoints = {}, YieldPacing pacing = {});
    ViewerSession(const ViewerSession&) = delete;
    ViewerSession& operator=(const ViewerSession&) = delete;

    const ViewerSettings& Settings() const { return settings_; }
    const std::string& AppDir() const { return appDir_; }
    const ArchiveList& Archive() const { return archive_; }
    const ArchiveFilter& Filter() const { return filter_; }
    ChartBoard& Board() { return board_; }
    const ChartBoard& Board() const { return board_; }
    bool Busy() const { return board_.IsReading() || scanner_.ScanRunning(); }

    // The window became active: the first time the archive is scanned; every time the axes are
    // worked out anew.
    void Activated();
    // True when the window may close now; otherwise it closes on CloseNow, after the read or scan.
    bool RequestClose();

    void RefreshArchive();
    void ApplyFilter(const ArchiveFilter& filter);
    void ClearFilter();
    // "Выбрать каталог": the chooser opens now, or once the running scan has stopped.
    void ChooseFolderClicked();
    void ClickColumn(int column);

    // The row selected now becomes the current protocol (nothing: no row).
    void PickRow(std::optional<std::size_t> row);
    const CProtocol* Current() const { return current_; }
    // The details memo's lines of the current protocol; empty without one.
    std::vector<std::string> Details() const;
    // Double click, Enter and "Добавить график": draws the row's protocol, or removes a drawn one.
    void ToggleChart(std::optional<std::size_t> row);
    // The popup menu's enabling as it opens.
    PopupState OpenPopup();
    void RemoveChartOfRow(std::size_t row);
    void ChangeColorOfRow(std::size_t row);
    void RemoveAllCharts();
    // Asks first; then removes the chart, deletes the file and rebuilds the list.
    void DeleteFileOfRow(std::size_t row);

    void ZoomIn();
    void ZoomOut();
    void OnOneSheet();
    void PreviousPage();
    void NextPage();
    // On the current protocol, in relative time only: -1 left, +1 right, 0 back to its start.
    void Shift(int direction);
    void SetRelativeTime(bool relative);
    void SetValueColumn(int column);
    // The other temperature of every drawn protocol dashed under its curve, or not.
    void SetSecondCurves(bool shown);
    void RefreshCharts();
    void SetUserScale(double min, double max);
    // Appends the rows written to drawn protocols since they were read.
    void ReadNewRows();

    // "Сохранить CSV…": the shown curves over the shown time range, into a file the user chooses; a
    // file that cannot be written is reported.
    void SaveCsv();

    SettingsForm SettingsFormFor(const PrinterGeometry& printer) const;
    void ApplySettingsForm(const SettingsForm& form, const PrinterGeometry& printer);

  private:
    // Clears the list and scans `folder` (the current one when nothing), or waits while busy.
    void Rebuild(std::optional<std::string> folder);
    void Scan();
    void ChooseArchiveFolder();
    void RunPending();
    void ShowFailures(const std::vector<RedrawFailure>& failures);
    void AddChart(CProtocol& protocol);
    void ChartChanged();

    ViewerSettings settings_;
    std::string appDir_;
    ViewerObserver& observer_;
    ViewerDialogs& dialogs_;
    YieldPacer pacer_;
    ArchiveList archive_;
    ArchiveScanner scanner_;
    ArchiveFilter filter_;
    ChartBoard board_;
    CProtocol* current_ = nullptr;
    PopupState popup_;
    bool activated_ = false;
    bool closePending_ = false;
    bool rebuildPending_ = false;
    std::optional<std::string> pendingFolder_;
};

}  // namespace trendscope
