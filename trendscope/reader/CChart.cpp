/*
 * Builds a chart's curve from a protocol file through a RecordSink that turns each record into a
 * point and tracks the value range. The constructor reads the whole file and then compacts the
 * point storage. ReadNewRows reads only what was added since, and reports whether the curve grew
 * or was replaced after a Discard.
 */
#include "trendscope/reader/CChart.h"

#include <algorithm>
#include <array>

namespace trendscope {
namespace {

// Turns records into curve points and keeps the chart's largest value up to date.
class PointsSink final : public RecordSink {
  public:
    explicit PointsSink(CChart& chart) : chart_(chart) {}
    void Take(std::span<const CRecord> records) override {
        // Converts records in batches of 1024 points held on the stack, so Append gets a
        // contiguous span without needing a heap buffer.
        std::array<SeriesPoint, 1024> points;
        while (!records.empty()) {
            const std::size_t n = std::min(records.size(), points.size());
            for (std::size_t i = 0; i < n; ++i) {
                points[i] = {records[i].Time, records[i].Value};
                chart_.MaxValue = std::max(chart_.MaxValue, points[i].y);
                chart_.MinValue = std::min(chart_.MinValue, points[i].y);
            }
            chart_.Points->Append(std::span<const SeriesPoint>(points.data(), n));
            records = records.subspan(n);
        }
    }
    void Discard() override {
        chart_.Points->Clear();
        // Resets the range to 0 so the records that follow rebuild it, which keeps MaxValue at
        // least 0 and MinValue at most 0.
        chart_.MaxValue = chart_.MinValue = 0;
        discarded_ = true;
    }
    bool Discarded() const { return discarded_; }

  private:
    CChart& chart_;
    bool discarded_ = false;
};

}  // namespace

CChart::CChart(const std::string& path, RecordReading& reading, std::unique_ptr<CurvePoints> points)
    : Points(std::move(points)), source_(path, reading) {
    PointsSink sink(*this);
    source_.Read(sink, reading);
    Points->Compact();
    SeriesName = source_.SeriesName();
    FirstTime = source_.FirstTime();
}

CurveChange CChart::ReadNewRows(RecordReading& reading) {
    PointsSink sink(*this);
    const std::size_t taken = source_.Read(sink, reading);
    FirstTime = source_.FirstTime();
    if (sink.Discarded()) return CurveChange::Replaced;
    return taken > 0 ? CurveChange::Grew : CurveChange::None;
}

}  // namespace trendscope
