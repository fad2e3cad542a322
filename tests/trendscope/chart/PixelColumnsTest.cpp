/*
 * Tests ReduceToPixelColumns, which thins a time-sorted curve for drawing. For each pixel column
 * of a ColumnScale it keeps only the first, lowest, highest and last points, in time order.
 */
#include "trendscope/chart/PixelColumns.h"

#include <gtest/gtest.h>

namespace {

using namespace trendscope;

TEST(PixelColumns, KeepsFirstLowestHighestAndLastOfEachColumnInTimeOrder) {
    // Two columns of one time unit each.
    const std::vector<SeriesPoint> points = {{0.0, 5}, {0.2, 9}, {0.4, 1}, {0.6, 4},
                                             {0.8, 3}, {1.1, 7}, {1.5, 7}, {1.9, 2}};
    // Column 0 keeps 0.0 first, 0.2 highest, 0.4 lowest and 0.8 last, dropping 0.6. Column 1 keeps
    // 1.1 as first and highest and 1.9 as last and lowest, while 1.5 only ties the 7 and is
    // dropped.
    const std::vector<SeriesPoint> kept = ReduceToPixelColumns(points, ColumnScale(0, 2, 0, 2));
    std::vector<double> times;
    for (const SeriesPoint& p : kept) times.push_back(p.x);
    EXPECT_EQ(times, (std::vector<double>{0.0, 0.2, 0.4, 0.8, 1.1, 1.9}));
}

TEST(PixelColumns, ASparseCurveStaysWhole) {
    const std::vector<SeriesPoint> points = {{0, 1}, {10, 2}, {20, 3}};
    // Three points spread over many columns all survive, and an empty input gives an empty result.
    EXPECT_EQ(ReduceToPixelColumns(points, ColumnScale(0, 20, 0, 1000)).size(), 3u);
    EXPECT_TRUE(ReduceToPixelColumns({}, ColumnScale(0, 1, 0, 10)).empty());
}

TEST(PixelColumns, AMillionPointsBecomeAtMostFourPerColumn) {
    std::vector<SeriesPoint> points;
    for (int i = 0; i < 1'000'000; ++i) points.push_back({i / 1e6, static_cast<double>(i % 3600)});
    // A million points over 1100 columns stay within four per column, with the bound allowing 1101
    // columns.
    EXPECT_LE(ReduceToPixelColumns(points, ColumnScale(0, 1, 0, 1100)).size(), 4u * 1101);
}

}  // namespace
