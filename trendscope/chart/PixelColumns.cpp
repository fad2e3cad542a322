#include "trendscope/chart/PixelColumns.h"

namespace trendscope {

PixelColumnScale ColumnScale(double from, double to, double left, double width) {
    const double span = to - from;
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

}  // namespace trendscope
