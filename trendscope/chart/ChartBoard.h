#pragma once
// The chart of the viewer as plain state and rules: which protocols of the archive list are drawn,
// their curves, the time axis with its pages and zoom, the value axis with its automatic and chosen
// ranges, the title block and the curve labels. The window binds its chart widget to View() and
// CurveLabels() and calls the operations from its buttons; nothing here draws.
// Used on the user-interface thread only. Reading a file yields through the pacer; while a read is
// under way (IsReading) every operation that changes the drawn set is refused and the archive list is
// held (it cannot be cleared), so a click that arrives during the read can never leave a second chart,
// a chart without its protocol, or a read of a destroyed protocol.
// What a paint needs of a curve (its time span, its largest value) is kept beside its points, so a
// paint never walks the points themselves.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "trendscope/archive/ArchiveList.h"
#include "trendscope/chart/CurveLabels.h"
#include "trendscope/chart/TimeAxisPaging.h"
#include "trendscope/chart/ValueAxis.h"
#include "trendscope/reader/CurvePoints.h"
#include "trendscope/reader/RecordReader.h"

namespace trendscope {

inline constexpr const char* kAbsoluteTimeFormat = "hh:mm dd.mm.yy";
inline constexpr const char* kRelativeTimeFormat = "hh:mm";

enum class AddChartResult { Added, AlreadyDrawn, TooFewRecords, Busy };

// The message shown when a protocol has fewer than two usable records.
inline constexpr const char* kTooFewRecordsMessage =
    "График для данного протокола не может быть построен, \nтак как он содержит только одну запись.";

// What an empty chart shows instead of axes that would mean nothing.
inline constexpr const char* kEmptyChartHint = "Дважды щёлкните протокол в списке";

// What the chart shows now.
struct ChartView {
    struct Curve {
        const CProtocol* protocol;
        std::uint32_t color;  // 0xRRGGBB
        std::string title;
        const CurvePoints* points;
    };
    std::vector<Curve> curves;  // archive-list order
    // The other temperature column of each drawn protocol (its set point in the register protocol),
    // drawn dashed under its curve while SetSecondCurves is on.
    std::vector<Curve> secondCurves;
    TimeWindow time;  // the current page
    double valueMin = 0;
    double valueMax = 0;
    std::string timeFormat;
    std::string pageText;
    std::vector<std::string> titleLines;  // the title block followed by one empty line
    // Per title line, the colour of the curve it describes (a swatch goes before it); none for the others.
    std::vector<std::optional<std::uint32_t>> titleColors;
    bool shiftEnabled = false;
    std::string emptyHint;   // kEmptyChartHint while no curve is drawn, else empty
    std::string valueTitle;  // the axis titles, empty while no curve is drawn
    std::string timeTitle;   // with the date range shown, in absolute time
};

struct RedrawFailure {
    CProtocol* protocol;
    std::string message;  // kTooFewRecordsMessage or the workbook's error
};

struct CurveLabel {
    const CProtocol* protocol;
    std::string text;
    std::uint32_t frameColor;
    double time;
    double value;
};

class ChartBoard final {
  public:
    // `makePoints` makes the store of each new curve (a plain vector when empty).
    explicit ChartBoard(ArchiveList& archive, unsigned maxTitleLines = 100, YieldPacer* pacer = nullptr,
                        CurvePointsFactory makePoints = {});
    ChartBoard(const ChartBoard&) = delete;
    ChartBoard& operator=(const ChartBoard&) = delete;

    // Reads the protocol's file; a workbook's WorkbookError propagates and the protocol stays undrawn.
    AddChartResult AddChart(CProtocol& protocol);
    void RemoveChart(CProtocol& protocol);
    // "Удалить все графики".
    void RemoveAllCharts();
    // "Обновить графики": every drawn protocol is read again; the curves come back black.
    // Both return the protocols that could not be drawn again (they stay undrawn).
    std::vector<RedrawFailure> RefreshCharts();
    // "Отн. время": every drawn protocol is read again in the new time mode, keeping its colour.
    std::vector<RedrawFailure> SetRelativeTime(bool relative);
    // "Рабочая" (0) / "Дополнит." (1): a change reads the drawn protocols again.
    std::vector<RedrawFailure> SetValueColumn(int valueColumn);
    void SetColor(CProtocol& protocol, std::uint32_t color);
    // Whether every drawn protocol's other temperature column is read and shown dashed under its curve.
    void SetSecondCurves(bool shown);
    bool SecondCurves() const { return secondShown_; }

    // Rows that writers have added to the drawn protocols' files since they were read are appended to
    // the curves; the axes follow them while the zoom, the page and a chosen Y range stay. Returns the
    // protocols whose curves grew (none while a read is under way).
    std::vector<CProtocol*> ReadNewRows();
    // Whether the window should keep looking at drawn files for new rows.
    bool AnyMayGrow() const;
    // The last line of a drawn file that its writer may still be writing is held back (see RecordReading).
    void SetHoldBackUnfinishedLine(bool holdBack) { reading_.HoldBackUnfinishedLine = holdBack; }

    void RecomputeAxes();
    // The window became active again.
    void ResetMaxValue() { reading_.MaxValue = 0; }

    bool ZoomIn();
    bool ZoomOut();
    // "На весь лист".
    bool OnOneSheet();
    bool PreviousPage() { return paging_.PreviousPage(); }
    bool NextPage() { return paging_.NextPage(); }
    void ShowPage(int page) { paging_.SetPage(page); }

    // Only in relative time and for a drawn protocol: 2.5 % of the visible span left (-1) or right (+1).
    bool ShiftSeries(CProtocol& protocol, int direction);
    // The curve starts at time 0 again.
    bool ResetShift(CProtocol& protocol);

    // The scale dialog's "ОК".
    void SetUserScale(double min, double max);

    // After each paint with two or more protocols drawn: the labels to draw, for the time axis as shown.
    std::vector<CurveLabel> CurveLabels(const TimePixels& pixels);

    ChartView View() const;

    bool IsReading() const { return reading_now_; }
    bool AbsoluteTime() const { return reading_.AbsoluteTime; }
    int ValueColumn() const { return reading_.ValueColumn; }
    double MaxValue() const { return reading_.MaxValue; }
    const TimeAxisPaging& Paging() const { return paging_; }
    const ValueAxis& Axis() const { return axis_; }
    const ScaleSettings& Scale() const { return scale_; }

  private:
    std::vector<CProtocol*> Drawn() const;
    void RebuildTitle();
    int LargestSeries(int atLeast) const;
    // The time span and the value axis from the drawn curves; `keepZoom` keeps the page size.
    void UpdateAxes(bool keepZoom);
    // Reads the other column of drawn protocols that lack it, drops those of protocols no longer drawn.
    void SyncSecondCurves();
    // Removes and adds again every drawn protocol; `keepColors` restores each one's colour.
    std::vector<RedrawFailure> Redraw(bool keepColors);

    ArchiveList& archive_;
    unsigned maxTitleLines_;
    CurvePointsFactory makePoints_;
    RecordReading reading_;
    bool reading_now_ = false;
    TimeAxisPaging paging_;
    ValueAxis axis_;
    ScaleSettings scale_;
    double minTime_ = 0;
    double maxTime_ = 0;
    std::vector<std::string> title_;
    bool secondShown_ = false;
    std::map<const CProtocol*, std::unique_ptr<CChart>> seconds_;
};

}  // namespace trendscope
