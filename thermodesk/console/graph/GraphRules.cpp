/*
 * Pure helpers for the trend graph: colour conversion, the mapping from a value to a row, the
 * vertical lines tied to sample counters, and the rows of the horizontal grid.
 */
#include "thermodesk/console/graph/GraphRules.h"

#include <cmath>

namespace thermodesk::graph {

Rgb FromColorRef(std::int32_t colorRef) {
    const auto value = static_cast<std::uint32_t>(colorRef);
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
            static_cast<std::uint8_t>((value >> 16) & 0xFF)};
}

Rgb EdgeColor(Rgb color) {
    // Example: channel 0 becomes 170 and 255 stays 255.
    const auto lighter = [](std::uint8_t c) { return static_cast<std::uint8_t>((c + 510) / 3); };
    return {lighter(color.red), lighter(color.green), lighter(color.blue)};
}

int CurveRow(double value, double lo, double hi, int height) {
    // Example: height 100, lo 0, hi 200 and value 50 give (1 - 0.25) * 100 + 0.5 = 75.5, which is
    // row 75.
    const double row = (1.0 - (value - lo) / (hi - lo)) * height + 0.5;
    if (!std::isfinite(row)) return 0;
    // Bounded before the conversion, which would otherwise overflow for values far off the scale.
    if (row < -2.0) return -2;
    if (row > height + 1.0) return height + 1;
    return static_cast<int>(row);  // the integer part, towards zero
}

VerticalLine VerticalLineAt(std::int64_t counter) {
    // The % operator keeps the sign of a negative counter, so the remainder cannot equal 1.
    if (counter % 100 == 1) return VerticalLine::Dark;
    if (counter % 10 == 1) return VerticalLine::Light;
    return VerticalLine::None;
}

std::vector<int> GridRows(int height) {
    std::vector<int> rows;
    rows.reserve(20);
    const int centre = height / 2;
    for (int k = 0; k < 10; ++k) {
        // Example: height 100 gives centre 50, then rows 45 and 55 and so on, out to 5 and 95; k =
        // 0 pushes the centre twice.
        rows.push_back(centre - k * height / 20);
        rows.push_back(k * height / 20 + centre);
    }
    return rows;
}

}  // namespace thermodesk::graph
