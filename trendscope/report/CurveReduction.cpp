/*
 * Thins a curve by walking runs of consecutive points that fall into the same pixel column and
 * keeping at most four points of each run: its first, lowest, highest and last.
 */
#include "trendscope/report/CurveReduction.h"

#include <algorithm>

namespace trendscope::report {

std::vector<CurvePoint> ReduceToColumns(const std::vector<CurvePoint>& points, double from, double to,
                                        std::size_t columns) {
    // Nothing is gained unless there are more than four points per column: with 800 columns, a
    // curve of 3,200 points or fewer is returned as it is, as is one whose x range is empty or
    // reversed.
    if (columns == 0 || points.size() <= 4 * columns || !(to > from)) return points;
    const double scale = static_cast<double>(columns) / (to - from);
    const auto columnOf = [&](double x) {
        return static_cast<std::size_t>(
            std::clamp((x - from) * scale, 0.0, static_cast<double>(columns - 1)));
    };
    std::vector<CurvePoint> reduced;
    reduced.reserve(4 * columns);
    std::size_t i = 0;
    while (i < points.size()) {
        const std::size_t column = columnOf(points[i].x);
        std::size_t first = i, low = i, high = i, last = i;
        for (++i; i < points.size() && columnOf(points[i].x) == column; ++i) {
            if (points[i].y < points[low].y) low = i;
            if (points[i].y > points[high].y) high = i;
            last = i;
        }
        std::size_t kept[] = {first, low, high, last};
        // Sorting the indices restores time order, and unique drops repeats, so a one-point run
        // keeps one point and a steadily rising run keeps only its first and last.
        std::sort(std::begin(kept), std::end(kept));
        const std::size_t* end = std::unique(std::begin(kept), std::end(kept));
        for (const std::size_t* k = std::begin(kept); k != end; ++k) reduced.push_back(points[*k]);
    }
    return reduced;
}

}  // namespace trendscope::report
