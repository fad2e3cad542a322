#include "trendscope/reader/CurvePoints.h"

#include <algorithm>

namespace trendscope {
namespace {

bool EarlierThan(const SeriesPoint& a, const SeriesPoint& b) {
    return a.x < b.x;
}

}  // namespace

void VectorCurvePoints::Append(std::span<const SeriesPoint> points) {
    const auto old = static_cast<std::ptrdiff_t>(points_.size());
    points_.insert(points_.end(), points.begin(), points.end());
    const auto added = points_.begin() + old;
    if (!std::is_sorted(added, points_.end(), EarlierThan))
        std::stable_sort(added, points_.end(), EarlierThan);
    if (old > 0 && added != points_.end() && EarlierThan(*added, *(added - 1)))
        std::inplace_merge(points_.begin(), added, points_.end(), EarlierThan);
}

void VectorCurvePoints::ShiftTimes(double delta) {
    for (SeriesPoint& point : points_) point.x += delta;
}

double ValueAt(const CurvePoints& points, double x) {
    const std::size_t n = points.Size();
    if (n < 2) return 0;
    // The first point at or after x; the pair that ends there is the first one enclosing x.
    std::size_t low = 0, high = n;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (points.At(middle).x < x) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low == n) return 0;
    const SeriesPoint after = points.At(low);
    if (low == 0) {
        if (after.x != x) return 0;
        low = 1;  // x is the first point's time: the first pair encloses it
    }
    const SeriesPoint a = points.At(low - 1), b = points.At(low);
    if (b.x == a.x) return a.y;
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

}  // namespace trendscope
