#pragma once
// A curve's points kept in the chart component's own data container, which the curve's graph shares:
// the points exist once, and drawing needs no copy. User-interface thread only.

#include <QSharedPointer>

#include <qcustomplot.h>

#include "trendscope/reader/CurvePoints.h"

namespace trendscope::ui {

class QcpCurvePoints final : public CurvePoints {
  public:
    QcpCurvePoints() : data_(QSharedPointer<QCPGraphDataContainer>::create()) {}

    std::size_t Size() const override { return static_cast<std::size_t>(data_->size()); }
    SeriesPoint At(std::size_t index) const override;
    void Append(std::span<const SeriesPoint> points) override;
    void ShiftTimes(double delta) override;
    void Compact() override { data_->squeeze(true, true); }
    void Clear() override { data_->clear(); }

    const QSharedPointer<QCPGraphDataContainer>& Container() const { return data_; }

  private:
    QSharedPointer<QCPGraphDataContainer> data_;
};

// The factory the viewer's chart board uses for every new curve.
CurvePointsFactory QcpCurvePointsFactory();

}  // namespace trendscope::ui
