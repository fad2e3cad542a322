/*
 * Builds the readout lines for a cursor time: a black time line, then one line per view curve in
 * view order, in that curve's colour, with its value or a dash; an empty view gives no lines.
 */
#include "trendscope/chart/CursorReadout.h"

#include <cmath>
#include <cstdio>

#include "trendscope/reader/DateTimeText.h"

namespace trendscope {
namespace {

std::string TimeText(double time, bool absolute) {
    if (absolute) {
        const std::string text = FormatDateTime(time);  // "dd.mm.yyyy hh:mm:ss"
        // Moves the time part (from index 11) in front of the date part (the first 10 characters).
        return text.substr(11) + " " + text.substr(0, 10);
    }
    // Relative times are in days, so 0.5 becomes 43200 s, shown as 12:00:00; hours do not wrap and
    // a negative time gets a leading minus.
    const long long seconds = std::llround(std::fabs(time) * 86400);
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld", time < 0 ? "-" : "", seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    return text;
}

bool Reaches(const CurvePoints& points, double time) {
    return points.Size() >= 2 && points.At(0).x <= time && time <= points.At(points.Size() - 1).x;
}

}  // namespace

std::vector<ReadoutLine> CursorReadout(const ChartView& view, double time) {
    std::vector<ReadoutLine> lines;
    if (view.curves.empty()) return lines;
    lines.push_back({TimeText(time, view.timeFormat == kAbsoluteTimeFormat), 0x000000});
    for (const ChartView::Curve& curve : view.curves) {
        const std::string name = view.curves.size() == 1 || curve.protocol->LabelText.empty()
                                     ? curve.title
                                     : curve.protocol->LabelText;
        char value[32] = "—";
        if (Reaches(*curve.points, time))
            std::snprintf(value, sizeof value, "%.1f", ValueAt(*curve.points, time));
        lines.push_back({name + ": " + value, curve.color});
    }
    return lines;
}

}  // namespace trendscope
