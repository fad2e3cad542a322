#include "trendscope/chart/ChartBoard.h"

#include <algorithm>
#include <memory>
#include <span>

#include "trendscope/chart/NiceMaximum.h"
#include "trendscope/chart/TitleBlock.h"
#include "trendscope/chart/ValueAt.h"
#include "trendscope/reader/Workbook.h"

namespace trendscope {
namespace {

constexpr double kNoTimeYet = 10'000'000;
constexpr double kShiftShare = 0.025;

class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

ChartBoard::ChartBoard(ArchiveList& archive, unsigned maxTitleLines, YieldPacer* pacer)
    : archive_(archive), maxTitleLines_(maxTitleLines) {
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
    for (const CProtocol* protocol : Drawn()) most = std::max(most, protocol->Chart->Series.size());
    return static_cast<int>(std::min<std::size_t>(most, 1u << 30));
}

AddChartResult ChartBoard::AddChart(CProtocol& protocol) {
    if (reading_now_) return AddChartResult::Busy;
    if (protocol.IsDrawn()) return AddChartResult::AlreadyDrawn;
    std::unique_ptr<CChart> chart;
    {
        FlagScope reading(reading_now_);
        chart = std::make_unique<CChart>(protocol.FilePath, reading_);
    }
    if (chart->Records.size() < 2) return AddChartResult::TooFewRecords;
    // The new curve is black until the user picks a colour; the label numbers tell curves apart.
    protocol.Chart = std::move(chart);
    protocol.Color = 0x000000;
    const std::optional<double> top = NiceMaximum(reading_.MaxValue);
    if (top) axis_.SetMaximum(*top);
    scale_.DefaultScaleMin = 0;
    scale_.DefaultScaleMax = static_cast<float>(top.value_or(axis_.Maximum()));
    paging_.ShowAll(LargestSeries(paging_.AxisPoints()));
    RecomputeAxes();
    RebuildTitle();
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
    if (Drawn().empty()) {
        reading_.MaxValue = 0;
        paging_.ResetZoomFactor();
        RecomputeAxes();
    }
}

void ChartBoard::RemoveAllCharts() {
    if (reading_now_) return;
    for (CProtocol* protocol : Drawn()) RemoveChart(*protocol);
    paging_.ResetZoomFactor();
}

std::vector<RedrawFailure> ChartBoard::Redraw(bool keepColors) {
    std::vector<RedrawFailure> failures;
    if (reading_now_) return failures;
    for (CProtocol* protocol : Drawn()) {
        const std::uint32_t color = protocol->Color;
        RemoveChart(*protocol);
        RecomputeAxes();
        try {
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
    return Redraw(true);
}

std::vector<RedrawFailure> ChartBoard::SetValueColumn(int valueColumn) {
    const int column = valueColumn == 0 ? 0 : 1;
    if (reading_now_ || column == reading_.ValueColumn) return {};
    reading_.ValueColumn = column;
    return Redraw(false);
}

void ChartBoard::SetColor(CProtocol& protocol, std::uint32_t color) {
    protocol.Color = color & 0xFFFFFF;
}

void ChartBoard::RecomputeAxes() {
    double earliest = kNoTimeYet, latest = 0, top = 0;
    for (const CProtocol* protocol : Drawn()) {
        for (const SeriesPoint& point : protocol->Chart->Series) {
            earliest = std::min(earliest, point.x);
            latest = std::max(latest, point.x);
            top = std::max(top, point.y);
        }
    }
    reading_.MaxValue = top;
    if (top < axis_.Minimum()) axis_.SetMinimum(top);
    minTime_ = earliest;
    maxTime_ = latest;
    paging_.ShowAll(paging_.AxisPoints());
    if (const std::optional<double> nice = NiceMaximum(top)) axis_.SetMaximum(*nice);
    scale_.DefaultScaleMin = 0;
    scale_.DefaultScaleMax = static_cast<float>(axis_.Maximum());
    if (scale_.UserScaleMin > 0 || scale_.UserScaleMax > 0) {
        ApplyScale(axis_, scale_, scale_.UserScaleMin, scale_.UserScaleMax);
    }
}

bool ChartBoard::ZoomIn() {
    return paging_.AxisPoints() > 0 && paging_.ZoomIn();
}

bool ChartBoard::ZoomOut() {
    return paging_.AxisPoints() > 0 && paging_.ZoomOut();
}

bool ChartBoard::OnOneSheet() {
    if (paging_.AxisPoints() <= 0) return false;
    scale_.UserScaleMin = scale_.UserScaleMax = 0;
    paging_.ResetZoomFactor();
    paging_.SetPageSize(paging_.AxisPoints());
    ApplyScale(axis_, scale_, scale_.DefaultScaleMin, scale_.DefaultScaleMax);
    return true;
}

bool ChartBoard::ShiftSeries(CProtocol& protocol, int direction) {
    if (reading_.AbsoluteTime || !protocol.IsDrawn() || direction == 0) return false;
    const TimeWindow window = paging_.Window(minTime_, maxTime_);
    const double delta = (window.to - window.from) * kShiftShare * (direction < 0 ? -1 : 1);
    for (SeriesPoint& point : protocol.Chart->Series) point.x += delta;
    return true;
}

bool ChartBoard::ResetShift(CProtocol& protocol) {
    if (reading_.AbsoluteTime || !protocol.IsDrawn() || protocol.Chart->Series.empty()) return false;
    const double first = protocol.Chart->Series.front().x;
    for (SeriesPoint& point : protocol.Chart->Series) point.x -= first;
    return true;
}

void ChartBoard::SetUserScale(double min, double max) {
    ApplyScale(axis_, scale_, min, max);
    scale_.UserScaleMin = static_cast<float>(min);
    scale_.UserScaleMax = static_cast<float>(max);
}

void ChartBoard::RebuildTitle() {
    const std::vector<CProtocol*> drawn = Drawn();
    const TitleBlock block = BuildTitleBlock(std::vector<const CProtocol*>(drawn.begin(), drawn.end()),
                                             reading_.ValueColumn, maxTitleLines_);
    if (drawn.size() >= 2) {
        for (std::size_t i = 0; i < drawn.size(); ++i) drawn[i]->LabelText = block.LabelTexts[i];
    }
    title_ = block.Lines;
}

std::vector<CurveLabel> ChartBoard::CurveLabels(const TimePixels& pixels) {
    const std::vector<CProtocol*> drawn = Drawn();
    if (drawn.size() < 2) return {};
    std::vector<std::span<const SeriesPoint>> curves;
    std::vector<double> lastTimes;
    for (const CProtocol* protocol : drawn) {
        const auto& series = protocol->Chart->Series;
        curves.emplace_back(series);
        lastTimes.push_back(series.empty() ? -kNoTimeYet : series.back().x);
    }
    std::vector<LabelPlacement> placements = PlaceCurveLabels(curves, pixels.axisMin, pixels.axisMax);
    SeparateCurveLabels(placements, lastTimes, pixels.axisMax - pixels.axisMin, pixels);
    std::vector<CurveLabel> labels;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        CChart& chart = *drawn[i]->Chart;
        chart.LabelX = placements[i].LabelX;
        chart.LabelGap = placements[i].LabelGap;
        const double value = ValueAt(curves[i], chart.LabelX);
        if (value != 0)
            labels.push_back({drawn[i], drawn[i]->LabelText, drawn[i]->Color, chart.LabelX, value});
    }
    return labels;
}

ChartView ChartBoard::View() const {
    ChartView view;
    for (const CProtocol* protocol : Drawn()) {
        view.curves.push_back(
            {protocol, protocol->Color, protocol->Chart->SeriesName, &protocol->Chart->Series});
    }
    view.time = paging_.Window(minTime_, maxTime_);
    view.valueMin = axis_.Minimum();
    view.valueMax = axis_.Maximum();
    view.timeFormat =
        reading_.AbsoluteTime && paging_.AxisPoints() >= 2 ? kAbsoluteTimeFormat : kRelativeTimeFormat;
    view.pageText = paging_.PageText();
    view.titleLines = title_;
    view.titleLines.emplace_back();
    view.shiftEnabled = !reading_.AbsoluteTime;
    return view;
}

}  // namespace trendscope
