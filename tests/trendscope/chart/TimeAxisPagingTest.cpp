#include "trendscope/chart/TimeAxisPaging.h"

#include <gtest/gtest.h>

namespace {

using trendscope::TimeAxisPaging;

TEST(TimeAxisPaging, ZoomExamples) {
    TimeAxisPaging paging;
    paging.ShowAll(100);
    EXPECT_EQ(paging.PageText(), "1 / 1");
    ASSERT_TRUE(paging.ZoomIn());  // 100 / 1.2 + 0.5 = 83.8; 100 mod 83 = 17
    EXPECT_EQ(paging.PageSize(), 83);
    EXPECT_EQ(paging.PageCount(), 2);
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(paging.ZoomIn());
    EXPECT_NEAR(paging.ZoomFactor(), 3.0f, 1e-5);
    EXPECT_EQ(paging.PageSize(), 34);  // the estimate 33 leaves a remainder of 1
}

TEST(TimeAxisPaging, ZoomOutFromOnePage) {
    TimeAxisPaging paging;
    paging.ShowAll(100);
    ASSERT_TRUE(paging.ZoomOut());  // 100 / 0.8 + 0.5 = 125.5
    EXPECT_EQ(paging.PageSize(), 125);
    EXPECT_EQ(paging.PageCount(), 1);
    const auto window = paging.Window(0, 100);
    EXPECT_DOUBLE_EQ(window.from, 0);
    EXPECT_DOUBLE_EQ(window.to, 125);  // the data fills the left four fifths
}

TEST(TimeAxisPaging, ZoomStaysInASafeRange) {
    TimeAxisPaging paging;
    paging.ShowAll(100);
    int refusedOut = 0;
    for (int i = 0; i < 20; ++i) refusedOut += paging.ZoomOut() ? 0 : 1;
    EXPECT_GT(refusedOut, 0);
    EXPECT_GT(paging.ZoomFactor(), 0.0f);
    EXPECT_LE(paging.PageSize(), 500);
    for (int i = 0; i < 2000; ++i) paging.ZoomIn();
    EXPECT_GE(paging.PageSize(), 2);
    EXPECT_FALSE(paging.ZoomIn());  // a larger factor would leave no page size at all
    EXPECT_GT(paging.PageCount(), 1);
    for (int i = 0; i < 5000; ++i) paging.ZoomOut();
    EXPECT_LE(paging.PageSize(), 500);
    TimeAxisPaging small;
    small.ShowAll(3);
    for (int i = 0; i < 100; ++i) small.ZoomIn();
    EXPECT_EQ(small.PageSize(), 2);  // never a page of one point
    TimeAxisPaging empty;
    EXPECT_FALSE(empty.ZoomIn());
    EXPECT_FALSE(empty.ZoomOut());
}

TEST(TimeAxisPaging, PagesAndTheirWindows) {
    TimeAxisPaging paging;
    paging.ShowAll(10);  // points at 0, 10, ..., 90; the tenth interval ends at 100
    paging.SetPageSize(4);
    EXPECT_EQ(paging.PageCount(), 3);
    EXPECT_FALSE(paging.PreviousPage());
    auto window = paging.Window(0, 100);
    EXPECT_DOUBLE_EQ(window.from, 0);
    EXPECT_DOUBLE_EQ(window.to, 40);  // the next page starts where this one ends
    ASSERT_TRUE(paging.NextPage());
    ASSERT_TRUE(paging.NextPage());
    EXPECT_FALSE(paging.NextPage());
    EXPECT_EQ(paging.PageText(), "3 / 3");
    window = paging.Window(0, 100);  // points 8 and 9 shown at the scale of every page
    EXPECT_DOUBLE_EQ(window.from, 80);
    EXPECT_DOUBLE_EQ(window.to, 120);
    paging.SetPageSize(5);  // fewer pages: the current page becomes the last one
    EXPECT_EQ(paging.PageText(), "2 / 2");
    paging.SetPage(7);  // kept in range
    EXPECT_EQ(paging.PageText(), "2 / 2");
    paging.SetPage(0);
    EXPECT_EQ(paging.PageText(), "1 / 2");
    paging.ShowAll(10);
    EXPECT_EQ(paging.PageText(), "1 / 1");
}

// Regression: the whole sheet ran from the first axis point to the last one, 1/n short of the newest
// time, so the newest of six equally long protocols was off the sheet.
TEST(TimeAxisPaging, TheWholeSheetEndsAtTheNewestTime) {
    TimeAxisPaging paging;
    for (const int points : {1, 2, 6, 1000}) {
        paging.ShowAll(points);
        const auto window = paging.Window(41000, 41006);
        EXPECT_DOUBLE_EQ(window.from, 41000) << points;
        EXPECT_DOUBLE_EQ(window.to, 41006) << points;
    }
}

TEST(TimeAxisPaging, PagesJoinWithoutAGap) {
    TimeAxisPaging paging;
    paging.ShowAll(100);
    paging.SetPageSize(30);
    double end = 0;
    for (int page = 1; page <= paging.PageCount(); ++page) {
        const auto window = paging.Window(0, 1);
        if (page > 1) {
            EXPECT_DOUBLE_EQ(window.from, end) << page;
        }
        EXPECT_NEAR(window.to - window.from, 0.3, 1e-12) << page;  // every page at one scale
        end = window.to;
        paging.NextPage();
    }
    EXPECT_GE(end, 1.0);
}

TEST(TimeAxisPaging, ARangeWithoutWidthGetsAMinute) {
    TimeAxisPaging paging;
    paging.ShowAll(5);
    const auto window = paging.Window(41000.5, 41000.5);
    EXPECT_DOUBLE_EQ(window.from, 41000.5);
    EXPECT_GT(window.to, window.from);
}

TEST(TimeAxisPaging, GrowingKeepsAZoomedPageAndFollowsAWholeOne) {
    TimeAxisPaging paging;
    paging.ShowAll(100);
    paging.Grow(120);
    EXPECT_EQ(paging.PageSize(), 120);
    ASSERT_TRUE(paging.ZoomIn());
    const int zoomed = paging.PageSize();
    paging.NextPage();
    paging.Grow(200);
    EXPECT_EQ(paging.PageSize(), zoomed);
    EXPECT_EQ(paging.Page(), 2);
    EXPECT_EQ(paging.AxisPoints(), 200);
}

}  // namespace
