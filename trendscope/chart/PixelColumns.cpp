/*
 * Maps times onto pixel columns, thins a series through ReduceToColumns, and turns the kept points
 * into line strokes.
 */
#include "trendscope/chart/PixelColumns.h"

namespace trendscope {

PixelColumnScale ColumnScale(double from, double to, double left, double width) {
    const double span = to - from;
    // A zero span falls back to one pixel per unit instead of dividing by zero; from maps to left,
    // so a range of 10 to 20 over 200 pixels starting at 50 puts 15 at 150.
    const double perUnit = span != 0 ? width / span : 1;
    return {left - from * perUnit, perUnit};
}

std::vector<SeriesPoint> ReduceToPixelColumns(std::span<const SeriesPoint> points,
                                              const PixelColumnScale& scale) {
    std::vector<SeriesPoint> kept;
    ReduceToColumns(
        points.begin(), points.end(), scale, [](const SeriesPoint& p) { return p.x; },
        [](const SeriesPoint& p) { return p.y; }, [&kept](const SeriesPoint& p) { kept.push_back(p); });
    return kept;
}

std::vector<PixelStroke> ColumnStrokes(std::span<const SeriesPoint> pixels, const PixelColumnScale& scale) {
    std::vector<PixelStroke> strokes;
    std::size_t start = 0;
    while (start < pixels.size()) {
        const long long column = scale.ColumnOf(pixels[start].x);
        std::size_t end = start + 1, low = start, high = start;
        for (; end < pixels.size() && scale.ColumnOf(pixels[end].x) == column; ++end) {
            if (pixels[end].y < pixels[low].y) low = end;
            if (pixels[end].y > pixels[high].y) high = end;
        }
        // Joins the previous column's last point to this column's first; a lone point or a flat
        // column adds no vertical stroke.
        if (start > 0) strokes.push_back({pixels[start - 1], pixels[start]});
        if (low != high) strokes.push_back({pixels[low], pixels[high]});
        start = end;
    }
    return strokes;
}

}  // namespace trendscope
