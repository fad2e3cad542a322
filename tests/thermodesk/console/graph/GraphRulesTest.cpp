/*
 * Tests the pure drawing rules. CurveRow maps a value on a scale to an image row, and
 * VerticalLineAt picks a grid line kind from a sample counter. GridRows places the dotted grid
 * rows, and FromColorRef and EdgeColor convert the zone colours.
 */
#include "thermodesk/console/graph/GraphRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace thermodesk::graph;

TEST(GraphRules, CurveRowFollowsTheScaleWithRoundingAndKeepsFarValuesOffTheImage) {
    struct Case {
        double value;
        int row;
    };
    const Case cases[] = {
        {500, 50},    // centre of 0..1000 on 100 rows
        {1000, 0},    // top edge
        {0, 100},     // one below the last row: only its upper edge pixel shows
        {995, 1},     // 0.5 + 0.5 = 1.0
        {996, 0},     // 0.4 + 0.5 = 0.9
        {1004, 0},    // -0.4 + 0.5 = 0.1
        {1010, 0},    // -1 + 0.5 = -0.5: the integer part is 0
        {1020, -1},   // -2 + 0.5 = -1.5 -> -1
        {1200, -2},   // far above: pulled in to -2, edges at -3 and -1
        {-300, 101},  // far below: pulled in to height + 1
        {1e30, -2},  {-1e30, 101},
    };
    // CurveRow(value, min, max, height) takes height * (max - value) / (max - min) + 0.5,
    // truncates it toward zero and clamps the result to -2 .. height + 1.
    for (const Case& c : cases) EXPECT_EQ(CurveRow(c.value, 0, 1000, 100), c.row) << c.value;
    // Unlike 1e30, which is clamped, NaN and infinity both give row 0.
    EXPECT_EQ(CurveRow(std::numeric_limits<double>::quiet_NaN(), 0, 1000, 100), 0) << "unreadable";
    EXPECT_EQ(CurveRow(std::numeric_limits<double>::infinity(), 0, 1000, 100), 0) << "unreadable";
    EXPECT_EQ(CurveRow(150, 100, 200, 400), 200);
}

TEST(GraphRules, VerticalLinesEveryTenthAndHundredthSampleNeverBeforeTheStart) {
    // A counter of 1 modulo 100 gets a dark line and 1 modulo 10 a light one. Counters of 0 or
    // below never get a line, even where the remainder would match.
    EXPECT_EQ(VerticalLineAt(1), VerticalLine::Dark);
    EXPECT_EQ(VerticalLineAt(101), VerticalLine::Dark);
    EXPECT_EQ(VerticalLineAt(11), VerticalLine::Light);
    EXPECT_EQ(VerticalLineAt(91), VerticalLine::Light);
    EXPECT_EQ(VerticalLineAt(0), VerticalLine::None);
    EXPECT_EQ(VerticalLineAt(10), VerticalLine::None);
    EXPECT_EQ(VerticalLineAt(-9), VerticalLine::None);
    EXPECT_EQ(VerticalLineAt(-99), VerticalLine::None);
    EXPECT_EQ(VerticalLineAt(-1), VerticalLine::None);
    EXPECT_EQ(VerticalLineAt(4'000'000'011), VerticalLine::Light) << "beyond 32 bits";
    EXPECT_EQ(VerticalLineAt(4'000'000'001), VerticalLine::Dark);
}

TEST(GraphRules, GridDotsEveryTwentiethOfTheHeightAroundTheCentre) {
    const std::vector<int> rows = GridRows(100);
    ASSERT_EQ(rows.size(), 20u);
    for (int k = 0; k < 10; ++k) {
        // The k-th pair sits k * height / 20 above and below the centre, height / 2.
        EXPECT_EQ(rows[2 * k], 50 - 5 * k);
        EXPECT_EQ(rows[2 * k + 1], 50 + 5 * k);
    }
    // 90 rows: the multiplication comes before the division (13, not 3 * 4).
    EXPECT_EQ(GridRows(90)[6], 45 - 13);
    EXPECT_EQ(GridRows(90)[19], 9 * 90 / 20 + 45);
}

TEST(GraphRules, DeviceColourAndItsLighterEdge) {
    EXPECT_EQ(FromColorRef(255), (Rgb{255, 0, 0}));
    EXPECT_EQ(FromColorRef(0x00804020), (Rgb{0x20, 0x40, 0x80}));
    // Each edge channel is (c + 2 * 255) / 3, truncated: 128 gives 212, and both 1 and 2 give 170.
    EXPECT_EQ(EdgeColor(Rgb{255, 0, 0}), (Rgb{255, 170, 170}));
    EXPECT_EQ(EdgeColor(Rgb{128, 1, 2}), (Rgb{212, 170, 170}));
}

}  // namespace
