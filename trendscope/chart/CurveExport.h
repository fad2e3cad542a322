#pragma once
// "Сохранить CSV…": the curves as shown, over the time range shown, for a spreadsheet or a script. One
// row per time stamp of any curve, in time order; a curve without a point at that stamp leaves its cell
// empty. UTF-8 with a header row, "," between cells, "." in numbers, times in ISO form
// (2013-03-05T14:07:09) or, in relative time, seconds since the start. Pure function; any thread.

#include <ostream>
#include <string>
#include <vector>

#include "trendscope/reader/CurvePoints.h"

namespace trendscope {

struct ExportedCurve {
    std::string title;
    const CurvePoints* points;
};

// Points with from <= time <= to. Returns the number of rows written.
std::size_t WriteCurvesCsv(std::ostream& out, const std::vector<ExportedCurve>& curves, double from,
                           double to, bool absoluteTime);

// A protocol date-time (days since 30 December 1899) as "yyyy-mm-ddThh:mm:ss", to the nearest second.
std::string IsoDateTime(double dateTime);

}  // namespace trendscope
