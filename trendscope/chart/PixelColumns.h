#pragma once
// A curve reduced to what the pixels can show: of the points that fall into one pixel column it keeps
// the first, the lowest, the highest and the last, in their time order. Drawn as a polyline, the
// reduced curve covers the same pixels as the whole one, whatever the pen, so the cost of drawing
// depends on the width of the picture, not on the number or the shape of the points.
// Pure functions; any thread.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "trendscope/reader/CRecord.h"

namespace trendscope {

// Device pixel columns of a time axis: `pixelsPerUnit` pixels per time unit, `origin` the pixel of time 0.
struct PixelColumnScale {
    double origin = 0;
    double pixelsPerUnit = 1;
    long long ColumnOf(double time) const {
        const double pixel = origin + time * pixelsPerUnit;
        return static_cast<long long>(std::floor(std::clamp(pixel, -1e15, 1e15)));
    }
    // The earliest time of `column` (for a time axis that runs left to right).
    double StartOf(long long column) const { return (static_cast<double>(column) - origin) / pixelsPerUnit; }
};

// The scale that lays [from, to] onto `width` pixels starting at pixel `left`.
PixelColumnScale ColumnScale(double from, double to, double left, double width);

// Walks points [begin, end) in time order and gives `out` the kept ones in order. `key` and `value`
// read a point's time and value. A point is compared with the start of the next column rather than
// mapped to its pixel, so a long run costs little more than reading it.
template <typename It, typename Key, typename Value, typename Out>
void ReduceToColumns(It begin, It end, const PixelColumnScale& scale, Key key, Value value, Out out) {
    if (begin == end) return;
    It first = begin, low = begin, high = begin, last = begin;
    long long column = scale.ColumnOf(key(*begin));
    const bool forward = scale.pixelsPerUnit > 0;
    double next = forward ? scale.StartOf(column + 1) : -HUGE_VAL;
    auto flush = [&] {
        std::array<It, 4> kept{first, low, high, last};
        std::sort(kept.begin(), kept.end(), [](const It& a, const It& b) { return a < b; });
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (i == 0 || kept[i] != kept[i - 1]) out(*kept[i]);
        }
    };
    for (It it = std::next(begin); it != end; ++it) {
        if (key(*it) >= next) {
            const long long at = scale.ColumnOf(key(*it));
            if (at != column) {
                flush();
                first = low = high = last = it;
                column = at;
                next = forward ? scale.StartOf(column + 1) : -HUGE_VAL;
                continue;
            }
        }
        const double v = value(*it);
        if (v < value(*low)) low = it;
        if (v > value(*high)) high = it;
        last = it;
    }
    flush();
}

// The same for plain points.
std::vector<SeriesPoint> ReduceToPixelColumns(std::span<const SeriesPoint> points,
                                              const PixelColumnScale& scale);

struct PixelStroke {
    SeriesPoint from, to;
};

// The strokes that draw a reduced curve whose points are given in pixels (x to the right): in each
// pixel column one stroke from its lowest to its highest point, and one from the previous column's
// last point to the column's first. They cover the pixels its polyline covers, with each pixel
// stroked about once where the polyline would go up and down the column three times.
std::vector<PixelStroke> ColumnStrokes(std::span<const SeriesPoint> pixels, const PixelColumnScale& scale);

}  // namespace trendscope
