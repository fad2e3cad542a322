/*
 * Runs the viewer's actions against the archive list, the scanner and the chart board, reports
 * changes through the observer and asks the user through the dialogs. Scanning and chart reading
 * hand control back to the window through the shared pacer, so a new action can arrive while
 * Busy() is true. In that case Rebuild and RequestClose only set pending flags. Scan, ToggleChart
 * and the redraw actions end with RunPending, which carries out a waiting close first and
 * otherwise a waiting rebuild.
 */
#include "trendscope/viewer/ViewerSession.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "trendscope/chart/CurveExport.h"
#include "trendscope/print/PrintLayout.h"
#include "trendscope/reader/Workbook.h"
#include "trendscope/viewer/FolderRules.h"

namespace trendscope {
namespace {

// The path's bytes are taken as UTF-8; a missing or unreadable path gives false through the
// error_code instead of an exception.
bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(std::u8string(path.begin(), path.end())),
                                         error);
}

void DeleteFile(const std::string& path) {
    std::error_code ignored;  // a file that cannot be deleted simply shows again after the rebuild
    std::filesystem::remove(std::filesystem::path(std::u8string(path.begin(), path.end())), ignored);
}

}  // namespace

// Members initialise in declaration order, so pacer_ and archive_ exist before board_ takes their
// addresses. board_ must read settings_.MaxTitleLines, because the settings parameter has already
// been moved from.
ViewerSession::ViewerSession(ViewerSettings settings, std::string appDir, ViewerObserver& observer,
                             ViewerDialogs& dialogs, std::function<void()> yield,
                             CurvePointsFactory makePoints, YieldPacing pacing)
    : settings_(std::move(settings)),
      appDir_(std::move(appDir)),
      observer_(observer),
      dialogs_(dialogs),
      pacer_(std::move(yield), pacing.ticksPerClockCheck, pacing.interval),
      board_(archive_, settings_.MaxTitleLines, &pacer_, std::move(makePoints)) {
    // The window draws files that may still be written: never half a row.
    board_.SetHoldBackUnfinishedLine(true);
}

// The maximum value is reset on every activation; only the first one scans. A chart read in
// progress holds back the axis recompute, but a scan does not.
void ViewerSession::Activated() {
    board_.ResetMaxValue();
    if (!activated_) {
        activated_ = true;
        RefreshArchive();
    }
    if (!board_.IsReading()) board_.RecomputeAxes();
    ChartChanged();
}

// A running scan is asked to stop in every case; RunPending later fires CloseNow once both the
// read and the scan have returned.
bool ViewerSession::RequestClose() {
    scanner_.RequestStop();
    if (!Busy()) return true;
    closePending_ = true;
    return false;
}

void ViewerSession::RefreshArchive() {
    Rebuild(std::nullopt);
}

void ViewerSession::ApplyFilter(const ArchiveFilter& filter) {
    filter_ = filter;
    RefreshArchive();
}

void ViewerSession::ClearFilter() {
    filter_ = ArchiveFilter{};
    RefreshArchive();
}

// While busy, a newer folder replaces a pending one, but a request without a folder keeps it.
// Example: Rebuild("A"), then Rebuild(nullopt), both while busy, scans A later.
void ViewerSession::Rebuild(std::optional<std::string> folder) {
    if (Busy()) {
        rebuildPending_ = true;
        if (folder) pendingFolder_ = std::move(folder);
        if (scanner_.ScanRunning()) scanner_.RequestStop();
        return;
    }
    // No curve may stay on the chart without its row.
    board_.RemoveAllCharts();
    // current_ points into the list's rows, so it must be cleared before archive_.Clear.
    current_ = nullptr;
    archive_.Clear();
    // The folder is stored before Scan, which reads it back from settings_.
    if (folder) settings_.ProtocolDir = *folder;
    observer_.RowsReset();
    ChartChanged();
    Scan();
}

void ViewerSession::Scan() {
    // The progress callback reports one inserted row when the list can name it, and a full reset
    // otherwise. A final reset and count follow in every case, including a stopped scan.
    observer_.FoundTextChanged(FoundProtocolsText(0));
    const ScanOutcome outcome = scanner_.ScanArchive(
        ResolveFolder(appDir_, settings_.ProtocolDir), archive_, filter_,
        {settings_.BrowseSubFolders, settings_.SearchDeep}, &pacer_, [this](std::size_t rows) {
            if (const std::optional<std::size_t> row = archive_.LastAddedRow()) {
                observer_.RowInserted(*row);
            } else {
                observer_.RowsReset();
            }
            observer_.FoundTextChanged(FoundProtocolsText(rows));
        });
    observer_.RowsReset();
    observer_.FoundTextChanged(FoundProtocolsText(archive_.RowCount()));
    if (!outcome.WorkbookError.empty()) dialogs_.ShowError(outcome.WorkbookError);
    // A folder choice the scanner asks for is skipped when a close is waiting.
    if (outcome.ChooseFolderNow && !closePending_) ChooseArchiveFolder();
    RunPending();
}

void ViewerSession::ChooseFolderClicked() {
    if (scanner_.RequestFolderChoice()) ChooseArchiveFolder();
}

void ViewerSession::ChooseArchiveFolder() {
    // The scanner is told for the whole time the modal chooser is open.
    scanner_.BeginFolderChoice();
    const std::optional<std::string> chosen =
        dialogs_.ChooseFolder(ResolveFolder(appDir_, settings_.ProtocolDir));
    scanner_.EndFolderChoice();
    if (!chosen || chosen->empty()) return;
    // The separator is added before the folder check. The folder is stored through
    // RelativeToAppDir, and Scan resolves it back with ResolveFolder.
    const std::string folder = WithTrailingSeparator(*chosen);
    if (!IsFolder(folder)) return;
    Rebuild(RelativeToAppDir(appDir_, folder));
}

// A waiting close wins; the rebuild flag then stays set.
void ViewerSession::RunPending() {
    if (Busy()) return;
    if (closePending_) {
        closePending_ = false;
        observer_.CloseNow();
        return;
    }
    if (rebuildPending_) {
        rebuildPending_ = false;
        std::optional<std::string> folder = std::move(pendingFolder_);
        // Moving out of an optional leaves it engaged with an empty string, so the reset stops a
        // later folderless request from reusing it.
        pendingFolder_.reset();
        Rebuild(std::move(folder));
    }
}

void ViewerSession::ClickColumn(int column) {
    archive_.ClickColumn(column);
    observer_.RowsReset();
}

void ViewerSession::PickRow(std::optional<std::size_t> row) {
    // No row, or an out-of-range row, keeps the previous current protocol.
    if (row && *row < archive_.RowCount()) current_ = &archive_.Row(*row);
}

std::vector<std::string> ViewerSession::Details() const {
    return current_ != nullptr ? DetailLines(*current_) : std::vector<std::string>{};
}

void ViewerSession::AddChart(CProtocol& protocol) {
    // Starting at Busy means a thrown WorkbookError shows only its error, never the
    // too-few-records message.
    AddChartResult result = AddChartResult::Busy;
    try {
        result = board_.AddChart(protocol);
    } catch (const WorkbookError& error) {
        dialogs_.ShowError(error.what());
    }
    if (result == AddChartResult::TooFewRecords) dialogs_.ShowMessage(kTooFewRecordsMessage);
}

void ViewerSession::ToggleChart(std::optional<std::size_t> row) {
    if (row && *row < archive_.RowCount()) {
        CProtocol& protocol = archive_.Row(*row);
        if (protocol.IsDrawn()) {
            board_.RemoveChart(protocol);
        } else {
            AddChart(protocol);
        }
    }
    // This runs even without a valid row. RunPending follows because reading a protocol lets the
    // window run, and actions may have queued meanwhile.
    if (!board_.IsReading()) board_.RecomputeAxes();
    ChartChanged();
    RunPending();
}

// popup_ persists, so with no current protocol the add, remove and colour flags keep their values
// from the last opening.
PopupState ViewerSession::OpenPopup() {
    if (current_ != nullptr) {
        popup_.addChart = !current_->IsDrawn();
        popup_.removeChart = popup_.changeColor = current_->IsDrawn();
    }
    popup_.removeAll = archive_.AnyDrawn();
    return popup_;
}

void ViewerSession::RemoveChartOfRow(std::size_t row) {
    if (row >= archive_.RowCount()) return;
    CProtocol& protocol = archive_.Row(row);
    if (protocol.IsDrawn()) board_.RemoveChart(protocol);
    ChartChanged();
}

void ViewerSession::ChangeColorOfRow(std::size_t row) {
    if (row >= archive_.RowCount()) return;
    CProtocol& protocol = archive_.Row(row);
    // The dialog starts at the row's colour only when the current protocol is drawn; otherwise it
    // starts at kWhite.
    const std::uint32_t initial = current_ != nullptr && current_->IsDrawn() ? protocol.Color : kWhite;
    const std::optional<std::uint32_t> color = dialogs_.ChooseColor(initial);
    // A cancel, or a protocol that is no longer drawn, changes nothing.
    if (!color || !protocol.IsDrawn()) return;
    board_.SetColor(protocol, *color);
    ChartChanged();
}

void ViewerSession::RemoveAllCharts() {
    board_.RemoveAllCharts();
    ChartChanged();
}

void ViewerSession::DeleteFileOfRow(std::size_t row) {
    if (row >= archive_.RowCount() || !dialogs_.Confirm(kDeleteQuestion, kDeleteCaption)) return;
    // The row may have gone while the question was open.
    if (row >= archive_.RowCount()) return;
    CProtocol& protocol = archive_.Row(row);
    if (protocol.IsDrawn()) board_.RemoveChart(protocol);
    // The curve is removed before the file goes. RefreshArchive rebuilds now, or later once the
    // board and scanner are idle.
    DeleteFile(protocol.FilePath);
    RefreshArchive();
}

void ViewerSession::ZoomIn() {
    // The board reports whether anything changed, and the window is told only then; the same holds
    // for the other page and zoom actions.
    if (board_.ZoomIn()) ChartChanged();
}

void ViewerSession::ZoomOut() {
    if (board_.ZoomOut()) ChartChanged();
}

void ViewerSession::OnOneSheet() {
    if (board_.OnOneSheet()) ChartChanged();
}

void ViewerSession::PreviousPage() {
    if (board_.PreviousPage()) ChartChanged();
}

void ViewerSession::NextPage() {
    if (board_.NextPage()) ChartChanged();
}

void ViewerSession::Shift(int direction) {
    if (current_ == nullptr) return;
    // Any nonzero direction goes to ShiftSeries as given.
    const bool moved =
        direction == 0 ? board_.ResetShift(*current_) : board_.ShiftSeries(*current_, direction);
    if (moved) ChartChanged();
}

void ViewerSession::ShowFailures(const std::vector<RedrawFailure>& failures) {
    for (const RedrawFailure& failure : failures) {
        // The too-few-records text becomes a plain message and anything else an error, one dialog
        // per failure in order.
        if (failure.message == kTooFewRecordsMessage) {
            dialogs_.ShowMessage(failure.message);
        } else {
            dialogs_.ShowError(failure.message);
        }
    }
}

void ViewerSession::SetRelativeTime(bool relative) {
    // Redrawing rereads the curves, which yields, so pending actions are run afterwards.
    ShowFailures(board_.SetRelativeTime(relative));
    ChartChanged();
    RunPending();
}

void ViewerSession::SetValueColumn(int column) {
    ShowFailures(board_.SetValueColumn(column));
    ChartChanged();
    RunPending();
}

void ViewerSession::SetSecondCurves(bool shown) {
    board_.SetSecondCurves(shown);
    ChartChanged();
    RunPending();
}

void ViewerSession::RefreshCharts() {
    ShowFailures(board_.RefreshCharts());
    ChartChanged();
    RunPending();
}

void ViewerSession::SetUserScale(double min, double max) {
    board_.SetUserScale(min, max);
    ChartChanged();
}

void ViewerSession::ReadNewRows() {
    // Only CurvesGrew is sent, never ChartChanged, and only when rows came back.
    if (!board_.ReadNewRows().empty()) observer_.CurvesGrew();
    RunPending();
}

void ViewerSession::ChartChanged() {
    observer_.SwatchesChanged();
    observer_.ChartChanged();
}

void ViewerSession::SaveCsv() {
    const ChartView view = board_.View();
    // With no curves shown, no file dialog opens.
    if (view.curves.empty()) return;
    const std::optional<std::string> path =
        dialogs_.ChooseCsvFile(WithTrailingSeparator(appDir_) + "графики.csv");
    if (!path) return;
    std::vector<ExportedCurve> curves;
    for (const ChartView::Curve& curve : view.curves) curves.push_back({curve.title, curve.points});
    std::ofstream out(std::filesystem::path(std::u8string(path->begin(), path->end())), std::ios::binary);
    if (out) WriteCurvesCsv(out, curves, view.time.from, view.time.to, board_.AbsoluteTime());
    out.close();
    // Checking after close catches a failed open, a failed write and a failed flush alike.
    if (!out) dialogs_.ShowError("Не удалось записать файл " + *path);
}

SettingsForm ViewerSession::SettingsFormFor(const PrinterGeometry& printer) const {
    const PrintMarginsMm& m = settings_.PrintMargins;
    SettingsForm form;
    form.folder = settings_.ProtocolDir;
    form.minimumX = OffsetMm(printer.OffsetX, printer.PixelsPerMmX);
    form.minimumY = OffsetMm(printer.OffsetY, printer.PixelsPerMmY);
    form.left = form.minimumX + m.Left;
    form.right = form.minimumX + m.Right;
    form.top = form.minimumY + m.Top;
    form.bottom = form.minimumY + m.Bottom;
    form.fontSize = static_cast<int>(std::trunc(settings_.FontSize));
    form.browseSubFolders = settings_.BrowseSubFolders;
    return form;
}

void ViewerSession::ApplySettingsForm(const SettingsForm& form, const PrinterGeometry& printer) {
    const std::string folder = ResolveFolder(appDir_, form.folder);
    // An empty or missing folder only brings up the message; the margins, font and subfolder
    // setting below are applied anyway. The rebuild happens only when the text differs from the
    // stored one.
    if (!form.folder.empty() && IsFolder(folder)) {
        if (form.folder != settings_.ProtocolDir) Rebuild(form.folder);
    } else {
        dialogs_.ShowMessage(MissingFolderMessage(form.folder));
    }
    const int offsetX = OffsetMm(printer.OffsetX, printer.PixelsPerMmX);
    const int offsetY = OffsetMm(printer.OffsetY, printer.PixelsPerMmY);
    // This reverses SettingsFormFor: a field of 14 with a 4 mm offset is stored as 10.
    settings_.PrintMargins = {form.left - offsetX, form.top - offsetY, form.right - offsetX,
                              form.bottom - offsetY};
    settings_.FontSize = static_cast<float>(form.fontSize);
    settings_.BrowseSubFolders = form.browseSubFolders;
}

}  // namespace trendscope
