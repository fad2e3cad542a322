#pragma once
// A curve of many points reduced to what a chart of `columns` pixel columns can show: in each column
// its first, lowest, highest and last point, in time order, so that every peak stays visible and a day
// of one-second rows draws as fast as a few thousand points. Plain C++; any thread.

#include <cstddef>
#include <vector>

namespace trendscope::report {

struct CurvePoint {
    double x = 0;
    double y = 0;
};

// `points` in ascending x; x outside [from, to] falls into the first or last column.
std::vector<CurvePoint> ReduceToColumns(const std::vector<CurvePoint>& points, double from, double to,
                                        std::size_t columns);

}  // namespace trendscope::report
