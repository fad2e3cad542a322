/*
 * Adapts the chart component's graph data container to the CurvePoints interface, converting
 * between SeriesPoint and QCPGraphData.
 */
#include "trendscope/ui/QcpCurvePoints.h"

namespace trendscope::ui {

SeriesPoint QcpCurvePoints::At(std::size_t index) const {
    const auto point = data_->at(static_cast<int>(index));
    return {point->key, point->value};
}

void QcpCurvePoints::Append(std::span<const SeriesPoint> points) {
    QVector<QCPGraphData> batch;
    batch.reserve(static_cast<qsizetype>(points.size()));
    bool sorted = true;
    for (const SeriesPoint& point : points) {
        // The batch counts as sorted only if no x is smaller than the one before it. The container
        // then adds it without sorting.
        if (!batch.isEmpty() && point.x < batch.back().key) sorted = false;
        batch.append(QCPGraphData(point.x, point.y));
    }
    data_->add(batch, sorted);
}

void QcpCurvePoints::ShiftTimes(double delta) {
    // Every key moves by the same delta, so the container's order is kept.
    for (auto point = data_->begin(); point != data_->end(); ++point) point->key += delta;
}

CurvePointsFactory QcpCurvePointsFactory() {
    return [] { return std::make_unique<QcpCurvePoints>(); };
}

}  // namespace trendscope::ui
