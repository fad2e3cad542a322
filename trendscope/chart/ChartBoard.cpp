/*
 * Keeps the drawn curves of the archive's protocols together with the shared reading settings,
 * value axis, scale and paging, and turns them into a ChartView for drawing. Adding, removing,
 * redrawing and reading new rows each end by updating axes, title and second curves so that this
 * state follows the drawn set. A file read can yield to the user interface, so every read sets
 * reading_now_ and holds the archive list, and the operations that read or remove curves return
 * early while that flag is up. Second curves, read from the other value column, live in seconds_
 * keyed by protocol.
 */
#include "trendscope/chart/ChartBoard.h"

#include <algorithm>
#include <memory>

#include "trendscope/chart/CurvePalette.h"
#include "trendscope/chart/NiceMaximum.h"
#include "trendscope/chart/TitleBlock.h"
#include "trendscope/reader/DateTimeText.h"
#include "trendscope/reader/Workbook.h"

namespace trendscope {
namespace {

// Starting value for the earliest first time, and minTime_ stays at it while no drawn curve has
// points; negated, it stands for the last time of an empty curve in CurveLabels.
constexpr double kNoTimeYet = 10'000'000;
// Each shift step moves a curve by 2.5% of the visible time window.
constexpr double kShiftShare = 0.025;

// Holds the read flag for exactly its scope, exceptions included, so a throwing reader cannot
// leave the board marked busy.
class FlagScope {
  public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& flag_;
};

// The points must not be empty; every caller checks Empty first.
double FirstTime(const CurvePoints& points) {
    return points.At(0).x;
}

double LastTime(const CurvePoints& points) {
    return points.At(points.Size() - 1).x;
}

}  // namespace

ChartBoard::ChartBoard(ArchiveList& archive, unsigned maxTitleLines, YieldPacer* pacer,
                       CurvePointsFactory makePoints)
    : archive_(archive), maxTitleLines_(maxTitleLines), makePoints_(std::move(makePoints)) {
    // Without a factory the curves keep their points in plain vectors.
    if (!makePoints_) makePoints_ = [] { return std::make_unique<VectorCurvePoints>(); };
    reading_.Pacer = pacer;
}

std::vector<CProtocol*> ChartBoard::Drawn() const {
    std::vector<CProtocol*> drawn;
    for (const auto& protocol : archive_.Protocols()) {
        if (protocol->IsDrawn()) drawn.push_back(protocol.get());
    }
    return drawn;
}

int ChartBoard::LargestSeries(int atLeast) const {
    std::size_t most = static_cast<std::size_t>(std::max(0, atLeast));
    for (const CProtocol* protocol : Drawn()) most = std::max(most, protocol->Chart->Points->Size());
    // Capped at 2^30 so the conversion to int cannot overflow.
    return static_cast<int>(std::min<std::size_t>(most, 1u << 30));
}

AddChartResult ChartBoard::AddChart(CProtocol& protocol) {
    // A request made from inside a running read's yield is refused rather than nested.
    if (reading_now_) return AddChartResult::Busy;
    if (protocol.IsDrawn()) return AddChartResult::AlreadyDrawn;
    std::unique_ptr<CChart> chart;
    {
        FlagScope reading(reading_now_);
        // The hold keeps Clear from destroying `protocol` while its file is read and the window
        // runs.
        const ArchiveList::Hold hold(archive_);
        chart = std::make_unique<CChart>(protocol.FilePath, reading_, makePoints_());
    }
    // A curve of fewer than two points has no time span; the new chart is dropped with its scope
    // and the protocol stays undrawn.
    if (chart->Points->Size() < 2) return AddChartResult::TooFewRecords;
    // The new curve takes a palette colour no other curve has, until the user picks one.
    std::vector<std::uint32_t> inUse;
    for (const CProtocol* other : Drawn()) inUse.push_back(other->Color);
    protocol.Chart = std::move(chart);
    protocol.Color = NextCurveColor(inUse);
    // A nice maximum of the reading state's maximum raises the axis top; when none is given the
    // axis keeps its maximum and the default scale follows it.
    const std::optional<double> top = NiceMaximum(reading_.MaxValue);
    if (top) axis_.SetMaximum(*top);
    scale_.DefaultScaleMin = 0;
    scale_.DefaultScaleMax = static_cast<float>(top.value_or(axis_.Maximum()));
    // The page is reset to show every point of the longest drawn curve, and never fewer than the
    // current axis points.
    paging_.ShowAll(LargestSeries(paging_.AxisPoints()));
    RecomputeAxes();
    RebuildTitle();
    SyncSecondCurves();
    return AddChartResult::Added;
}

void ChartBoard::RemoveChart(CProtocol& protocol) {
    if (reading_now_) return;
    if (protocol.IsDrawn()) {
        protocol.Color = kWhite;
        protocol.Chart.reset();
    }
    paging_.ShowAll(LargestSeries(1));
    RebuildTitle();
    RecomputeAxes();
    // Second curves of protocols that are no longer drawn are dropped here.
    SyncSecondCurves();
    // With the last curve gone, the remembered maximum and the zoom go back to their start values
    // and the axes are computed again from nothing drawn.
    if (Drawn().empty()) {
        reading_.MaxValue = 0;
        paging_.ResetZoomFactor();
        RecomputeAxes();
    }
}

void ChartBoard::RemoveAllCharts() {
    if (reading_now_) return;
    // Drawn() returns a new vector, so removing charts inside the loop does not disturb it.
    for (CProtocol* protocol : Drawn()) RemoveChart(*protocol);
    paging_.ResetZoomFactor();
}

std::vector<RedrawFailure> ChartBoard::Redraw(bool keepColors) {
    std::vector<RedrawFailure> failures;
    if (reading_now_) return failures;
    // Each drawn protocol is removed and read again from its file with the current settings; a
    // curve with too few points, or whose workbook throws, is reported and stays undrawn.
    for (CProtocol* protocol : Drawn()) {
        const std::uint32_t color = protocol->Color;
        RemoveChart(*protocol);
        RecomputeAxes();
        try {
            // With the flag down and the chart just removed, only TooFewRecords can come back
            // here; with keepColors the earlier colour replaces the one AddChart picked.
            if (AddChart(*protocol) != AddChartResult::Added) {
                failures.push_back({protocol, kTooFewRecordsMessage});
            } else if (keepColors) {
                SetColor(*protocol, color);
            }
        } catch (const WorkbookError& error) {
            failures.push_back({protocol, error.what()});
        }
    }
    RecomputeAxes();
    return failures;
}

std::vector<RedrawFailure> ChartBoard::RefreshCharts() {
    return Redraw(false);
}

std::vector<RedrawFailure> ChartBoard::SetRelativeTime(bool relative) {
    if (reading_now_) return {};
    reading_.AbsoluteTime = !relative;
    seconds_.clear();  // read again in the new time mode
    return Redraw(true);
}

std::vector<RedrawFailure> ChartBoard::SetValueColumn(int valueColumn) {
    // Any non-zero column means column 1, and choosing the column already read changes nothing.
    const int column = valueColumn == 0 ? 0 : 1;
    if (reading_now_ || column == reading_.ValueColumn) return {};
    reading_.ValueColumn = column;
    seconds_.clear();  // the other column is another one now
    return Redraw(false);
}

void ChartBoard::SetSecondCurves(bool shown) {
    if (reading_now_) return;
    secondShown_ = shown;
    SyncSecondCurves();
}

void ChartBoard::SyncSecondCurves() {
    const std::vector<CProtocol*> drawn = Drawn();
    // Second curves are dropped when hidden or when their protocol is no longer drawn; the
    // protocol pointers are only compared, never dereferenced.
    std::erase_if(seconds_, [&](const auto& entry) {
        return !secondShown_ || std::find(drawn.begin(), drawn.end(), entry.first) == drawn.end();
    });
    // During a read only the dropping is done; missing second curves are read on a later call.
    if (!secondShown_ || reading_now_) return;
    for (CProtocol* protocol : drawn) {
        if (seconds_.contains(protocol)) continue;
        // Read with a copy of the reading state: the other column must not move the value axis's maximum.
        RecordReading other = reading_;
        other.ValueColumn = 1 - reading_.ValueColumn;
        // The second curve's times are aligned to the main curve's first time, e.g. a main curve
        // shifted to begin at 0.5 and a fresh second curve beginning at 0 moves the second by
        // +0.5.
        std::unique_ptr<CChart> chart;
        try {
            FlagScope reading(reading_now_);
            const ArchiveList::Hold hold(archive_);
            chart = std::make_unique<CChart>(protocol->FilePath, other, makePoints_());
        } catch (const WorkbookError&) {
            continue;  // a workbook has no second column to show
        }
        // The time a curve was shifted by carries over to its second curve.
        if (!chart->Points->Empty() && !protocol->Chart->Points->Empty())
            chart->Points->ShiftTimes(FirstTime(*protocol->Chart->Points) - FirstTime(*chart->Points));
        seconds_[protocol] = std::move(chart);
    }
}

void ChartBoard::SetColor(CProtocol& protocol, std::uint32_t color) {
    // Only the low 24 bits are kept.
    protocol.Color = color & 0xFFFFFF;
}

// Appends rows newly written to the files of drawn curves that may still grow, all under one flag
// and one hold.
std::vector<CProtocol*> ChartBoard::ReadNewRows() {
    std::vector<CProtocol*> changed;
    if (reading_now_) return changed;
    bool replaced = false;
    {
        FlagScope reading(reading_now_);
        const ArchiveList::Hold hold(archive_);
        for (CProtocol* protocol : Drawn()) {
            if (!protocol->Chart->MayGrow()) continue;
            const CurveChange change = protocol->Chart->ReadNewRows(reading_);
            if (const auto second = seconds_.find(protocol); second != seconds_.end()) {
                RecordReading other = reading_;
                other.ValueColumn = 1 - reading_.ValueColumn;
                // A replaced main curve skips reading its second curve; a replacement on either
                // side erases the second curve so SyncSecondCurves reads it whole.
                if (change == CurveChange::Replaced ||
                    second->second->ReadNewRows(other) == CurveChange::Replaced)
                    seconds_.erase(second);  // read again whole below
            }
            if (change == CurveChange::None) continue;
            replaced = replaced || change == CurveChange::Replaced;
            changed.push_back(protocol);
        }
    }
    // Runs after the flag scope has ended, since SyncSecondCurves reads nothing while reading_now_
    // is set.
    SyncSecondCurves();
    // A replaced curve resets the page to show everything, while mere growth extends the page and
    // keeps the zoom.
    if (replaced) {
        // A curve that is another one now is laid out as if it had just been drawn.
        paging_.ShowAll(LargestSeries(1));
        RecomputeAxes();
    } else if (!changed.empty()) {
        paging_.Grow(LargestSeries(paging_.AxisPoints()));
        UpdateAxes(true);
    }
    return changed;
}

bool ChartBoard::AnyMayGrow() const {
    const std::vector<CProtocol*> drawn = Drawn();
    return std::any_of(drawn.begin(), drawn.end(), [](const CProtocol* p) { return p->Chart->MayGrow(); });
}

void ChartBoard::RecomputeAxes() {
    UpdateAxes(false);
}

void ChartBoard::UpdateAxes(bool keepZoom) {
    // With nothing drawn the window runs from kNoTimeYet to 0; lowest starts at 0, so the floor
    // moves only for negative values.
    double earliest = kNoTimeYet, latest = 0, top = 0, lowest = 0;
    for (const CProtocol* protocol : Drawn()) {
        const CChart& chart = *protocol->Chart;
        if (chart.Points->Empty()) continue;
        earliest = std::min(earliest, FirstTime(*chart.Points));
        latest = std::max(latest, LastTime(*chart.Points));
        top = std::max(top, chart.MaxValue);
        lowest = std::min(lowest, chart.MinValue);
    }
    // The largest drawn maximum replaces the reading state's maximum, so the peak of a removed
    // curve stops counting.
    reading_.MaxValue = top;
    minTime_ = earliest;
    maxTime_ = latest;
    if (!keepZoom) paging_.ShowAll(paging_.AxisPoints());
    // Values below zero (a sub-zero treatment) take the automatic range down with the headroom the top
    // gets; it comes back to 0 when they are no longer drawn.
    const double floor = lowest < 0 ? -NiceMaximum(-lowest).value_or(1.5) : 0;
    // A minimum already below zero is replaced by the new floor, which may be 0 again; a minimum
    // of zero or more is kept.
    double minimum = (floor < 0 || axis_.Minimum() < 0) ? floor : axis_.Minimum();
    if (top < minimum) minimum = top;
    // A curve of zeros (an unused second temperature) would leave the axis without height.
    double maximum = NiceMaximum(top).value_or(axis_.Maximum());
    // The negated test also catches NaN; e.g. minimum 0 and maximum 0 give a range of 0 to 1.
    if (!(maximum > minimum)) maximum = minimum + 1;
    axis_.SetRange(minimum, maximum);
    scale_.DefaultScaleMin = static_cast<float>(floor);
    scale_.DefaultScaleMax = static_cast<float>(axis_.Maximum());
    // A range chosen wholly below zero is a range too.
    if (scale_.UserScaleMin != 0 || scale_.UserScaleMax != 0) {
        // A user range overrides the automatic one; both bounds 0 means no user range.
        ApplyScale(axis_, scale_, scale_.UserScaleMin, scale_.UserScaleMax);
    }
}

bool ChartBoard::ZoomIn() {
    // With no axis points there is nothing to zoom, and the paging is not asked.
    return paging_.AxisPoints() > 0 && paging_.ZoomIn();
}

bool ChartBoard::ZoomOut() {
    return paging_.AxisPoints() > 0 && paging_.ZoomOut();
}

// Clears the user range and zoom and fits every axis point onto one page at the default value
// scale.
bool ChartBoard::OnOneSheet() {
    if (paging_.AxisPoints() <= 0) return false;
    scale_.UserScaleMin = scale_.UserScaleMax = 0;
    paging_.ResetZoomFactor();
    paging_.SetPageSize(paging_.AxisPoints());
    ApplyScale(axis_, scale_, scale_.DefaultScaleMin, scale_.DefaultScaleMax);
    return true;
}

bool ChartBoard::ShiftSeries(CProtocol& protocol, int direction) {
    // Shifting works only in relative time, and only the sign of direction counts; e.g. a window 4
    // time units wide moves the curve by 0.1 per call.
    if (reading_.AbsoluteTime || !protocol.IsDrawn() || direction == 0) return false;
    const TimeWindow window = paging_.Window(minTime_, maxTime_);
    const double delta = (window.to - window.from) * kShiftShare * (direction < 0 ? -1 : 1);
    protocol.Chart->Points->ShiftTimes(delta);
    // The second curve moves by the same amount so the pair stays aligned.
    if (const auto second = seconds_.find(&protocol); second != seconds_.end())
        second->second->Points->ShiftTimes(delta);
    return true;
}

bool ChartBoard::ResetShift(CProtocol& protocol) {
    if (reading_.AbsoluteTime || !protocol.IsDrawn() || protocol.Chart->Points->Empty()) return false;
    // Moves the curve so its first point sits at time 0, taking the second curve along by the same
    // amount.
    const double delta = -FirstTime(*protocol.Chart->Points);
    protocol.Chart->Points->ShiftTimes(delta);
    if (const auto second = seconds_.find(&protocol); second != seconds_.end())
        second->second->Points->ShiftTimes(delta);
    return true;
}

void ChartBoard::SetUserScale(double min, double max) {
    // A stored pair of 0 and 0 is read by UpdateAxes as no user range.
    ApplyScale(axis_, scale_, min, max);
    scale_.UserScaleMin = static_cast<float>(min);
    scale_.UserScaleMax = static_cast<float>(max);
}

void ChartBoard::RebuildTitle() {
    const std::vector<CProtocol*> drawn = Drawn();
    const TitleBlock block = BuildTitleBlock(std::vector<const CProtocol*>(drawn.begin(), drawn.end()),
                                             reading_.ValueColumn, maxTitleLines_);
    // Label texts are handed out only for two or more curves; a single curve keeps its earlier
    // LabelText.
    if (drawn.size() >= 2) {
        for (std::size_t i = 0; i < drawn.size(); ++i) drawn[i]->LabelText = block.LabelTexts[i];
    }
    title_ = block.Lines;
}

std::vector<CurveLabel> ChartBoard::CurveLabels(const TimePixels& pixels) {
    const std::vector<CProtocol*> drawn = Drawn();
    // Curve labels are shown only when two or more curves are drawn.
    if (drawn.size() < 2) return {};
    std::vector<const CurvePoints*> curves;
    std::vector<double> lastTimes;
    for (const CProtocol* protocol : drawn) {
        const CurvePoints& points = *protocol->Chart->Points;
        curves.push_back(&points);
        lastTimes.push_back(points.Empty() ? -kNoTimeYet : LastTime(points));
    }
    std::vector<LabelPlacement> placements = PlaceCurveLabels(curves, pixels.axisMin, pixels.axisMax);
    SeparateCurveLabels(placements, lastTimes, pixels.axisMax - pixels.axisMin, pixels);
    std::vector<CurveLabel> labels;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        CChart& chart = *drawn[i]->Chart;
        chart.LabelX = placements[i].LabelX;
        chart.LabelGap = placements[i].LabelGap;
        // A label whose curve value at its place is exactly 0 is left out, though its place is
        // still stored in the chart.
        const double value = ValueAt(*curves[i], chart.LabelX);
        if (value != 0)
            labels.push_back({drawn[i], drawn[i]->LabelText, drawn[i]->Color, chart.LabelX, value});
    }
    return labels;
}

ChartView ChartBoard::View() const {
    ChartView view;
    for (const CProtocol* protocol : Drawn()) {
        view.curves.push_back(
            {protocol, protocol->Color, protocol->Chart->SeriesName, protocol->Chart->Points.get()});
        if (const auto second = seconds_.find(protocol); second != seconds_.end())
            view.secondCurves.push_back(
                {protocol, protocol->Color, second->second->SeriesName, second->second->Points.get()});
    }
    view.time = paging_.Window(minTime_, maxTime_);
    view.valueMin = axis_.Minimum();
    view.valueMax = axis_.Maximum();
    // The absolute time format needs absolute reading and at least two axis points.
    view.timeFormat =
        reading_.AbsoluteTime && paging_.AxisPoints() >= 2 ? kAbsoluteTimeFormat : kRelativeTimeFormat;
    view.pageText = paging_.PageText();
    view.titleLines = title_;
    // An empty line follows the title, so the i + 1 bound below keeps colours off that last line.
    view.titleLines.emplace_back();
    view.titleColors.resize(view.titleLines.size());
    // One protocol: its first line names it; several: line i is the i-th drawn protocol's.
    for (std::size_t i = 0; i < view.curves.size() && i + 1 < view.titleLines.size(); ++i) {
        view.titleColors[i] = view.curves[i].color;
        // A single curve colours only the first line.
        if (view.curves.size() == 1) break;
    }
    view.shiftEnabled = !reading_.AbsoluteTime;
    if (view.curves.empty()) {
        view.emptyHint = kEmptyChartHint;
    } else {
        view.valueTitle = "Температура, °C";
        // "dd.mm.yyyy hh:mm" of each end of the page.
        const auto minutes = [](double time) { return FormatDateTime(time).substr(0, 16); };
        view.timeTitle = view.timeFormat == kAbsoluteTimeFormat
                             ? "Время: " + minutes(view.time.from) + " – " + minutes(view.time.to)
                             : std::string("Время от начала, ч:мин");
    }
    return view;
}

}  // namespace trendscope
