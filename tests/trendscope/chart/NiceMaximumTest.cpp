/*
 * Tests NiceMaximum, which maps a data maximum to a round axis top. Zero maps to 0, while exactly
 * 1 and infinity give no value, so the axis stays as it is.
 */
#include "trendscope/chart/NiceMaximum.h"

#include <gtest/gtest.h>

namespace {

using trendscope::NiceMaximum;

TEST(NiceMaximum, Table) {
    struct Case {
        double m;
        double top;
    } cases[] = {
        {950, 1200}, {1000, 1200}, {600, 800}, {300, 400}, {250, 300},  {100, 120},
        {90, 110},   {12, 20},     {5, 6},     {1.5, 2},   {0.5, 0.75}, {0, 0},
        {500, 600},  {499, 600},   {10, 20},   {9.99, 12}, {1.0001, 2}, {0.9, 1.35},
    };
    // Every nonzero case ends strictly above m, even when m is already round, such as 1000 to 1200
    // and 10 to 20.
    for (const Case& c : cases) EXPECT_EQ(NiceMaximum(c.m), c.top) << c.m;
}

TEST(NiceMaximum, ExactlyOneKeepsTheAxis) {
    EXPECT_FALSE(NiceMaximum(1.0));
    EXPECT_FALSE(NiceMaximum(std::numeric_limits<double>::infinity()));
}

}  // namespace
