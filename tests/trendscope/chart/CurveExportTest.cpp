/*
 * Tests WriteCurvesCsv, which writes a header of quoted names, then one row per time stamp of any
 * curve within the given range, and returns the row count. A curve without a point at a stamp
 * leaves its cell empty, and the last argument selects absolute or relative time.
 */
#include "trendscope/chart/CurveExport.h"

#include <gtest/gtest.h>

#include <sstream>

#include "trendscope/reader/DateTimeText.h"

namespace {

using namespace trendscope;

TEST(CurveExport, OneRowPerTimeStampOfTheShownRange) {
    const double t0 = *EncodeDateTime(2013, 3, 5, 14, 7, 9);
    const double second = 1.0 / 86400;
    const std::vector<SeriesPoint> a = {{t0, 100}, {t0 + 60 * second, 110.5}, {t0 + 120 * second, 120}};
    const std::vector<SeriesPoint> b = {
        {t0 + 60 * second, 20}, {t0 + 90 * second, 21.25}, {t0 + 600 * second, 30}};
    const VectorCurvePoints first(a), other(b);
    std::ostringstream out;
    // The range from 30 to 120 seconds after t0 drops a's first point and b's last. That leaves
    // stamps at 60, 90 and 120 seconds, so three rows.
    const std::size_t rows = WriteCurvesCsv(out, {{"Печь 1 / \"Зона 1\"", &first}, {"Зона 2", &other}},
                                            t0 + 30 * second, t0 + 120 * second, true);
    EXPECT_EQ(rows, 3u);
    // Double quotes inside a name are doubled within the quoted header cell. Cells are left empty
    // rather than interpolated, as for a at 90 seconds and b at 120.
    EXPECT_EQ(out.str(),
              "\"Время\",\"Печь 1 / \"\"Зона 1\"\"\",\"Зона 2\"\n"
              "2013-03-05T14:08:09,110.5,20\n"
              "2013-03-05T14:08:39,,21.25\n"
              "2013-03-05T14:09:09,120,\n");
}

TEST(CurveExport, RelativeTimeInSecondsSinceTheStart) {
    const VectorCurvePoints run(std::vector<SeriesPoint>{{0, 1}, {1.5 / 24, 2}});
    std::ostringstream out;
    WriteCurvesCsv(out, {{"Зона", &run}}, 0, 1, false);
    // With the last argument false, times print in seconds, so the point at 1.5/24 of a day
    // becomes 5400.
    EXPECT_EQ(out.str(), "\"Время от начала, с\",\"Зона\"\n0,1\n5400,2\n");
}

}  // namespace
