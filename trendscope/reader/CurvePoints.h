#pragma once
// The points of one curve, kept in time order: the one copy of a drawn protocol's data. The reader
// appends them, the chart moves them along the time axis and samples them for the labels, the window
// draws them. The window keeps them in its chart component's own container, so drawing needs no copy;
// everything else uses the plain vector below. Used on the user-interface thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "trendscope/reader/CRecord.h"

namespace trendscope {

class CurvePoints {
  public:
    CurvePoints() = default;
    virtual ~CurvePoints() = default;
    CurvePoints(const CurvePoints&) = delete;
    CurvePoints& operator=(const CurvePoints&) = delete;

    virtual std::size_t Size() const = 0;
    // Points in time order (equal times keep the order they came in).
    virtual SeriesPoint At(std::size_t index) const = 0;
    // `points` may be in any order; they are merged into place.
    virtual void Append(std::span<const SeriesPoint> points) = 0;
    // Moves every point along the time axis; the order stays.
    virtual void ShiftTimes(double delta) = 0;
    // Gives back the spare room that growing left behind.
    virtual void Compact() = 0;
    virtual void Clear() = 0;

    bool Empty() const { return Size() == 0; }
};

class VectorCurvePoints final : public CurvePoints {
  public:
    VectorCurvePoints() = default;
    explicit VectorCurvePoints(std::span<const SeriesPoint> points) { Append(points); }

    std::size_t Size() const override { return points_.size(); }
    SeriesPoint At(std::size_t index) const override { return points_[index]; }
    void Append(std::span<const SeriesPoint> points) override;
    void ShiftTimes(double delta) override;
    void Compact() override { points_.shrink_to_fit(); }
    void Clear() override { points_.clear(); }

  private:
    std::vector<SeriesPoint> points_;
};

using CurvePointsFactory = std::function<std::unique_ptr<CurvePoints>()>;

// The value at time x: linear interpolation between the two neighbouring points that enclose it; 0 when
// no pair does (before the first point, after the last, or fewer than two points). At a time shared by
// several points, the first of them. Logarithmic in the number of points.
double ValueAt(const CurvePoints& points, double x);

}  // namespace trendscope
