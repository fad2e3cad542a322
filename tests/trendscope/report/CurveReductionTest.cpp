// A long curve reduced to a chart's pixel columns keeps its ends and every peak, in time order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "trendscope/report/CurveReduction.h"

namespace trendscope::report {
namespace {

TEST(CurveReduction, ADayOfSecondsFitsTheColumnsAndKeepsEveryPeak) {
    std::vector<CurvePoint> day;
    for (int s = 0; s < 86400; ++s) day.push_back({static_cast<double>(s), 800 + 10 * std::sin(s / 500.0)});
    day[12345].y = 1000;  // a one-second spike
    day[54321].y = 100;
    const auto reduced = ReduceToColumns(day, 0, 86399, 1000);
    EXPECT_LE(reduced.size(), 4000u);
    EXPECT_EQ(reduced.front().x, 0);
    EXPECT_EQ(reduced.back().x, 86399);
    EXPECT_TRUE(std::is_sorted(reduced.begin(), reduced.end(), [](auto& a, auto& b) { return a.x < b.x; }));
    const auto [low, high] =
        std::minmax_element(reduced.begin(), reduced.end(), [](auto& a, auto& b) { return a.y < b.y; });
    EXPECT_EQ(high->x, 12345);
    EXPECT_EQ(low->x, 54321);
}

TEST(CurveReduction, AShortCurveStaysAsItIs) {
    const std::vector<CurvePoint> few = {{0, 1}, {1, 5}, {2, 3}};
    const auto kept = ReduceToColumns(few, 0, 2, 100);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1].y, 5);
}

}  // namespace
}  // namespace trendscope::report
