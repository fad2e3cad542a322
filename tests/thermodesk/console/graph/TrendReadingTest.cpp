/*
 * Tests the readings drawn over a GraphPicture. TimeTicks labels the dark grid lines with clock
 * times, and PlainCaption strips the live placeholders from captions. GroupReading and
 * DeviceReading build the legend, the set-point row and the ticks. ReadoutAt gives the time and
 * values under a column, and TrendScroll tracks how far back the view is scrolled and when it
 * returns to the newest sample.
 */
#include "thermodesk/console/graph/TrendReading.h"
#include "thermodesk/console/graph/TrendScroll.h"

#include <gtest/gtest.h>

#include "tests/thermodesk/console/graph/GraphFixture.h"
#include "thermodesk/model/DeviceText.h"

namespace {

using namespace thermodesk;
using namespace thermodesk::graph;
using graph_testing::Plant;
using graph_testing::SampleConstant;

TEST(TimeTicks, EveryDarkLineGetsTheClockTimeOfItsSampleAcrossMidnight) {
    GraphPicture picture;
    picture.width = 300;
    picture.height = 100;
    picture.blank = false;
    picture.columns = 250;
    picture.newestCounter = 250;  // dark lines where the counter is 201, 101 and 1
    // The newest sample sits in column width - 1 = 299, one second apart. Counter 201 is 49
    // samples older, so it falls at column 250, and 49 seconds before 00:01:00 is 00:00:11.
    const auto ticks = TimeTicks(picture, 1.0, 0, {2026, 12, 13, 0, 1, 0, 0});
    EXPECT_EQ(ticks, (std::vector<TimeTick>{{250, "00:00:11"}, {150, "23:58:31"}, {50, "23:56:51"}}));

    picture.blank = true;
    EXPECT_TRUE(TimeTicks(picture, 1.0, 0, {}).empty());
}

TEST(PlainCaption, DropsTheLivePlaceholders) {
    // The placeholders and the spaces before them are dropped. A caption that this would leave
    // empty is returned unchanged.
    EXPECT_EQ(PlainCaption("Зона 1 (%T)"), "Зона 1");
    EXPECT_EQ(PlainCaption("Зона 2 (%T) %S"), "Зона 2");
    EXPECT_EQ(PlainCaption("Верх"), "Верх");
    EXPECT_EQ(PlainCaption("%T"), "%T") << "a caption of placeholders only still names the device";
}

TEST(TrendReading, TheGroupLegendNamesEveryAnsweringZoneInItsColour) {
    Plant plant;
    const auto first = plant.AddZone(1, 0x000000FF);
    const auto silent = plant.AddZone(1, 0x0000FF00);
    const auto third = plant.AddZone(1, 0x00FF0000);
    first->Caption.Set("Верх (%T)");
    third->Caption.Set("Низ");
    for (const auto& zone : {first, silent, third}) SampleConstant(*zone, 6000, 500);
    silent->SetLinkCredit(0);
    const GraphPicture picture = GroupGraph(*plant.group, 200, 100);
    const TrendReading reading = GroupReading(*plant.group, picture, {});
    ASSERT_EQ(reading.legend.size(), 2u);
    // The legend follows zone order and skips the silent zone, while GroupGraph lists the later
    // zone's curve first.
    EXPECT_EQ(reading.legend[0].name, "Верх");
    EXPECT_EQ(reading.legend[0].color, (Rgb{255, 0, 0}));
    EXPECT_EQ(reading.legend[1].name, "Низ");
    EXPECT_EQ(reading.legend[1].color, (Rgb{0, 0, 255}));
    EXPECT_FALSE(reading.setpointRow);
}

TEST(TrendReading, TheDeviceViewPutsTheSetPointOnItsScale) {
    Plant plant;
    const auto zone = plant.AddZone(1, 255);
    SampleConstant(*zone, 10, 500);
    const GraphPicture picture = DeviceGraph(*zone, 200, 100);
    // 800 on 0..1000 over 100 rows is 100 * 200 / 1000 + 0.5 = 20.5, truncated to 20.
    EXPECT_EQ(DeviceReading(*zone, picture, 800, {}).setpointRow, 20);
    EXPECT_FALSE(DeviceReading(*zone, picture, std::nullopt, {}).setpointRow);
    zone->SetLinkCredit(0);
    const TrendReading silent = DeviceReading(*zone, DeviceGraph(*zone, 200, 100), 800, {});
    EXPECT_TRUE(silent.legend.empty() && !silent.setpointRow);
}

TEST(TrendReading, TheReadoutNamesEveryCurveTopmostFirstWithTheTimeOfItsColumn) {
    Plant plant;
    // With a group rate of 100, 500 ticks give 5 group samples, and the last one holds 510.
    plant.group->GraphSpd.store(100);  // one sample a second
    const auto top = plant.AddZone(1, 0x000000FF);
    const auto bottom = plant.AddZone(1, 0x00FF0000);
    top->Caption.Set("Верх (%T)");
    bottom->Caption.Set("Низ");
    graph_testing::Sample(*top, 500, [](int t) { return t < 400 ? 500.0f : 510.0f; });
    SampleConstant(*bottom, 500, 300);
    const timekeeping::LocalDateTime now{2026, 12, 13, 12, 0, 0, 0};
    const GraphPicture picture = GroupGraph(*plant.group, 200, 100);
    const TrendReading reading = GroupReading(*plant.group, picture, now);
    // Column 199 is the newest sample, at now, and each column to the left is one second earlier.
    // Columns below 195 hold no data.
    EXPECT_EQ(ReadoutAt(picture, reading, 199, now), "12:00:00  Верх: 510.0  Низ: 300.0");
    EXPECT_EQ(ReadoutAt(picture, reading, 198, now), "11:59:59  Верх: 500.0  Низ: 300.0");
    EXPECT_EQ(ReadoutAt(picture, reading, 194, now), "") << "left of the five samples";
}

TEST(TrendReading, ScrolledBackTheColumnsCountersAndTimesMoveWithTheData) {
    Plant plant;
    // Device rate 100 means 25000 ticks give 250 samples, with values 0..249.
    const auto zone = plant.AddZone(100, 255);  // one sample a second
    graph_testing::Sample(*zone, 25000, [](int t) { return static_cast<float>(t / 100); });
    const GraphPicture newest = DeviceGraph(*zone, 200, 100);
    // Scrolled back 60 samples, the counter, the values and the clock times all shift by 60, one
    // minute here.
    const GraphPicture back = DeviceGraph(*zone, 200, 100, 60);
    EXPECT_EQ(back.newestCounter, newest.newestCounter - 60);
    EXPECT_EQ(back.curves[0].values[0], newest.curves[0].values[0] - 60);
    const timekeeping::LocalDateTime now{2026, 12, 13, 12, 0, 0, 0};
    const TrendReading reading = DeviceReading(*zone, back, std::nullopt, now, 60);
    EXPECT_EQ(ReadoutAt(back, reading, 199, now).substr(0, 8), "11:59:00");
    ASSERT_FALSE(reading.ticks.empty());
    // Each time tick's column maps back to a counter on a dark line.
    for (const TimeTick& tick : reading.ticks)
        EXPECT_EQ(VerticalLineAt(back.newestCounter - (199 - tick.column)), VerticalLine::Dark);

    // 5000 is more than the 250 samples recorded.
    const GraphPicture beyond = DeviceGraph(*zone, 200, 100, 5000);
    EXPECT_FALSE(beyond.blank);
    EXPECT_EQ(beyond.columns, 0) << "past the oldest sample kept nothing is left to draw";
}

}  // namespace

namespace {

using thermodesk::graph::TrendScroll;

TEST(TrendScroll, TheWheelMovesBackTheKeyOrAMinuteReturnsToTheNewest) {
    TrendScroll scroll;
    // In Scroll(delta, nowMs), a negative delta moves toward the newest sample and stops at 0.
    scroll.Scroll(-50, 1000);
    EXPECT_EQ(scroll.Back(1000), 0) << "never past the newest";
    scroll.Scroll(120, 1000);
    scroll.Scroll(-20, 2000);
    // The back distance drops to 0 a full 60000 ms after the last Scroll call, made at 2000 here.
    // So it still holds at 61999 and is gone at 62000.
    EXPECT_EQ(scroll.Back(61'999), 100) << "a minute counts from the last scroll";
    EXPECT_EQ(scroll.Back(62'000), 0);
    scroll.Scroll(5000, 70'000);
    // A scroll larger than the limit is capped at kScrollLimit.
    EXPECT_EQ(scroll.Back(70'000), thermodesk::graph::kScrollLimit);
    scroll.ToNewest();
    EXPECT_EQ(scroll.Back(70'001), 0);
}

}  // namespace
