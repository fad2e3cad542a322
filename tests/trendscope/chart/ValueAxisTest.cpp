#include "trendscope/chart/ValueAxis.h"

#include <gtest/gtest.h>

namespace {

using namespace trendscope;

TEST(ValueAxis, RefusesInvertedEndsAndRangesWithoutHeight) {
    ValueAxis axis;
    EXPECT_TRUE(axis.SetMaximum(1200));
    EXPECT_FALSE(axis.SetMinimum(1300));
    EXPECT_FALSE(axis.SetMinimum(1200));  // a range of no height cannot be drawn
    EXPECT_TRUE(axis.SetMinimum(1100));
    EXPECT_FALSE(axis.SetMaximum(100));
    EXPECT_FALSE(axis.SetMaximum(1100));
    EXPECT_EQ(axis.Minimum(), 1100);
    EXPECT_EQ(axis.Maximum(), 1200);
}

TEST(ValueAxis, ApplyScaleRollsBackARefusedMaximum) {
    ValueAxis axis;
    axis.SetMaximum(1200);
    ScaleSettings scale;
    ApplyScale(axis, scale, 100, 50);
    EXPECT_EQ(axis.Minimum(), 100);
    EXPECT_EQ(axis.Maximum(), 1200);
    EXPECT_EQ(scale.LastScaleMin, 0);
    EXPECT_EQ(scale.LastScaleMax, 1200);
    ApplyScale(axis, scale, 1300, 1400);  // above the maximum: nothing happens
    EXPECT_EQ(axis.Minimum(), 100);
    ApplyScale(axis, scale, -10, 90);  // max below the minimum 100: nothing happens
    EXPECT_EQ(axis.Maximum(), 1200);
    ApplyScale(axis, scale, 200, 800);
    EXPECT_EQ(axis.Minimum(), 200);
    EXPECT_EQ(axis.Maximum(), 800);
    ApplyScale(axis, scale, 500, 500);  // the maximum would leave no height: refused and restored
    EXPECT_EQ(axis.Minimum(), 500);
    EXPECT_EQ(axis.Maximum(), 800);
}

TEST(ValueAxis, DialogNumbers) {
    EXPECT_EQ(ScaleFieldText(1200), "1200");
    EXPECT_EQ(ScaleFieldText(0.75), "0.7500");
    EXPECT_EQ(ScaleFieldText(-1.5), "-1.5");
    EXPECT_EQ(ScaleFieldText(0), "0");
}

}  // namespace
