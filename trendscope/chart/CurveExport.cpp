/*
 * Writes curves as CSV by merging their sorted point lists: each row takes the smallest next time
 * stamp among the curves, and each curve with a point there writes its value and steps past it.
 * Cells are quoted with their quotes doubled, and numbers come from std::to_chars, so the decimal
 * point does not follow the locale.
 */
#include "trendscope/chart/CurveExport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "trendscope/reader/DateTimeText.h"

namespace trendscope {
namespace {

constexpr double kSecondsPerDay = 86400;

std::string Quoted(const std::string& text) {
    std::string cell = "\"";
    for (const char c : text) cell += c == '"' ? std::string("\"\"") : std::string(1, c);
    return cell + "\"";
}

std::string Number(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The first point at or after `time`.
std::size_t FirstAtOrAfter(const CurvePoints& points, double time) {
    // A lower-bound binary search, so the points must be sorted by time; a time past the last
    // point gives Size().
    std::size_t low = 0, high = points.Size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (points.At(middle).x < time) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

}  // namespace

std::string IsoDateTime(double dateTime) {
    // FormatDateTime gives "dd.mm.yyyy hh:mm:ss".
    const std::string text = FormatDateTime(dateTime);
    // Picks the fields by position: "05.03.2013 14:07:09" becomes "2013-03-05T14:07:09".
    return text.substr(6, 4) + "-" + text.substr(3, 2) + "-" + text.substr(0, 2) + "T" + text.substr(11);
}

std::size_t WriteCurvesCsv(std::ostream& out, const std::vector<ExportedCurve>& curves, double from,
                           double to, bool absoluteTime) {
    out << Quoted(absoluteTime ? "Время" : "Время от начала, с");
    for (const ExportedCurve& curve : curves) out << ',' << Quoted(curve.title);
    out << '\n';
    std::vector<std::size_t> next;
    for (const ExportedCurve& curve : curves) next.push_back(FirstAtOrAfter(*curve.points, from));
    std::size_t rows = 0;
    for (;;) {
        double stamp = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < curves.size(); ++i) {
            if (next[i] < curves[i].points->Size()) stamp = std::min(stamp, curves[i].points->At(next[i]).x);
        }
        // Stops once every curve is used up (the stamp stays infinite) or the next stamp lies past
        // `to`; with no curves, no row is written.
        if (!(stamp <= to)) break;
        // Relative stamps are days turned into seconds, rounded to the millisecond.
        out << (absoluteTime ? IsoDateTime(stamp) : Number(std::round(stamp * kSecondsPerDay * 1000) / 1000));
        for (std::size_t i = 0; i < curves.size(); ++i) {
            out << ',';
            const CurvePoints& points = *curves[i].points;
            if (next[i] < points.Size() && points.At(next[i]).x == stamp) {
                out << Number(points.At(next[i]).y);
                // Points of one curve at the same stamp: the first one's value stands for them.
                while (next[i] < points.Size() && points.At(next[i]).x == stamp) ++next[i];
            }
        }
        out << '\n';
        ++rows;
    }
    return rows;
}

}  // namespace trendscope
