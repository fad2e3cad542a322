/*
 * Tests that CursorReadout turns a ChartView and a cursor time into readout lines. The first line
 * is the time in the view's format, followed by one line per curve in that curve's colour. Each
 * curve line shows the interpolated value, or a dash where the curve has no value at the cursor.
 */
#include "trendscope/chart/CursorReadout.h"

#include <gtest/gtest.h>

#include "trendscope/reader/DateTimeText.h"

namespace {

using namespace trendscope;

TEST(CursorReadout, TheTimeAndEveryCurvesValueAtTheMouse) {
    // Times are day fractions, so a minute is 1/1440 of a day.
    const double t0 = *EncodeDateTime(2013, 3, 5, 14, 0, 0), minute = 1.0 / 1440;
    const VectorCurvePoints a(std::vector<SeriesPoint>{{t0, 100}, {t0 + 10 * minute, 200}});
    const VectorCurvePoints b(std::vector<SeriesPoint>{{t0 + 6 * minute, 50}, {t0 + 20 * minute, 60}});
    CProtocol first, second;
    first.LabelText = "1";
    second.LabelText = "2";
    ChartView view;
    view.timeFormat = kAbsoluteTimeFormat;
    view.curves = {{&first, 0x0072B2, "Зона 1", &a}, {&second, 0xD55E00, "Зона 2", &b}};
    // At five minutes curve a is halfway from 100 to 200, giving 150.0, while curve b only starts
    // at six minutes.
    const std::vector<ReadoutLine> lines = CursorReadout(view, t0 + 5 * minute);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "14:05:00 05.03.2013");
    EXPECT_EQ(lines[1].text, "1: 150.0");
    EXPECT_EQ(lines[1].color, 0x0072B2u);
    EXPECT_EQ(lines[2].text, "2: —");  // not yet started

    view.curves.pop_back();
    view.timeFormat = kRelativeTimeFormat;
    // Relative time 30.5/24 of a day is 30.5 hours, printed past 24 hours as 30:30:00.
    EXPECT_EQ(CursorReadout(view, 30.5 / 24)[0].text, "30:30:00");
    EXPECT_EQ(CursorReadout(view, t0 + minute)[1].text.rfind("Зона 1: ", 0), 0u);  // one curve: its name
    // A view without curves yields no lines at all, not even the time line.
    EXPECT_TRUE(CursorReadout(ChartView{}, t0).empty());
}

}  // namespace
