/*
 * Looks up a curve's value at a time by linear interpolation, with a linear scan for points in any
 * order and a binary search for ascending times that gives the same answer.
 */
#include "trendscope/chart/ValueAt.h"

#include <algorithm>

namespace trendscope {
namespace {

double Interpolate(const SeriesPoint& a, const SeriesPoint& b, double x) {
    // Equal times would divide by zero, so the first point's value is used.
    if (b.x == a.x) return a.y;
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

}  // namespace

double ValueAt(std::span<const SeriesPoint> series, double x) {
    for (std::size_t i = 0; i + 1 < series.size(); ++i) {
        if (series[i].x <= x && x <= series[i + 1].x) return Interpolate(series[i], series[i + 1], x);
    }
    return 0;
}

double ValueAtAscending(std::span<const SeriesPoint> series, double x) {
    if (series.size() < 2) return 0;
    // The first point at or after x; the pair before it is the first that encloses x.
    const auto after = std::lower_bound(series.begin(), series.end(), x,
                                        [](const SeriesPoint& p, double t) { return p.x < t; });
    if (after == series.end()) return 0;
    // At the first point's time, the first pair encloses x, as the linear scan also finds; any
    // earlier time gives 0.
    if (after == series.begin()) return after->x == x ? Interpolate(series[0], series[1], x) : 0;
    // With times 1, 2, 2, 3 and x = 2, the search stops at the first 2, which closes the same pair
    // the linear scan finds.
    return Interpolate(*(after - 1), *after, x);
}

bool TimesAscending(std::span<const SeriesPoint> series) {
    // Equal neighbouring times pass; only a smaller time after a larger one fails.
    return std::is_sorted(series.begin(), series.end(),
                          [](const SeriesPoint& a, const SeriesPoint& b) { return a.x < b.x; });
}

}  // namespace trendscope
