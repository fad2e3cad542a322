/*
 * Tests DeviceGraph, GroupGraph and SelectedGraph, which turn sampled history into a GraphPicture
 * of a given width and height. A picture holds one curve of rows per drawn zone with its colours,
 * four labels, the column count and the counter of the newest sample. A picture is blank when the
 * device does not answer, the speed is 0 or the scale is empty. A group picture takes its column
 * count from its first answering work zone.
 */
#include "thermodesk/console/graph/GraphPicture.h"

#include <gtest/gtest.h>

#include "tests/thermodesk/console/graph/GraphFixture.h"

namespace {

using namespace thermodesk;
using namespace thermodesk::graph;
using graph_testing::Plant;
using graph_testing::Sample;
using graph_testing::SampleConstant;

TEST(DeviceGraph, BlankUnlessTheDeviceAnswersHasASpeedAndAScale) {
    Plant plant;
    const auto zone = plant.AddZone(1, 255);
    SampleConstant(*zone, 10, 500);
    EXPECT_FALSE(DeviceGraph(*zone, 200, 100).blank);

    // A link credit of 0 counts as not answering; a credit of 1 already answers.
    zone->SetLinkCredit(0);
    EXPECT_TRUE(DeviceGraph(*zone, 200, 100).blank) << "not answering";
    zone->SetLinkCredit(1);
    zone->Graph().SetDeviceRate(0);
    EXPECT_TRUE(DeviceGraph(*zone, 200, 100).blank) << "speed 0";
    zone->Graph().SetDeviceRate(1);
    zone->Graph().SetGraphMax(0);
    EXPECT_TRUE(DeviceGraph(*zone, 200, 100).blank) << "minimum not below maximum";

    const GraphPicture blank = DeviceGraph(*zone, 200, 100);
    EXPECT_EQ(blank.width, 200);
    EXPECT_EQ(blank.height, 100);
    EXPECT_EQ(blank.columns, 0);
    EXPECT_TRUE(blank.curves.empty());
    EXPECT_EQ(blank.labels, GraphLabels{});
}

TEST(DeviceGraph, OneColumnPerSampleNewestAtTheRightCountedFromTheReset) {
    Plant plant;
    const auto zone = plant.AddZone(2, 0x00FF0000);
    // Device rate 2 samples on every second tick, so 60 ticks give 30 samples and a newest counter
    // of 30.
    Sample(*zone, 2 * 30, [](int tick) { return static_cast<float>(tick); });  // samples at ticks 0, 2, .. 58

    const GraphPicture picture = DeviceGraph(*zone, 200, 100);
    EXPECT_EQ(picture.columns, 30);
    EXPECT_EQ(picture.newestCounter, 30);
    ASSERT_EQ(picture.curves.size(), 1u);
    const GraphCurve& curve = picture.curves[0];
    // The zone colour uses the COLORREF layout, with red in the low byte, so 0x00FF0000 is blue.
    // The edge colour is a lighter shade of it.
    EXPECT_EQ(curve.color, (Rgb{0, 0, 255}));
    EXPECT_EQ(curve.edge, (Rgb{170, 170, 255}));
    ASSERT_EQ(curve.rows.size(), 30u);
    // Rows run newest first: rows[0] holds the last sample, 58, and rows[29] holds the first, 0.
    EXPECT_EQ(curve.rows[0], CurveRow(58, 0, 1000, 100));
    EXPECT_EQ(curve.rows[29], CurveRow(0, 0, 1000, 100));

    // More samples than columns: only the newest width of them.
    SampleConstant(*zone, 2 * 400, 500);
    const GraphPicture full = DeviceGraph(*zone, 200, 100);
    EXPECT_EQ(full.columns, 200);
    EXPECT_EQ(full.newestCounter, 430);
    EXPECT_EQ(full.curves[0].rows.size(), 200u);

    // Whether a picture is blank depends on answering, speed and scale, not on samples. A fresh
    // history therefore gives an empty but non-blank picture.
    zone->Graph().ResetDeviceHistory();
    const GraphPicture reset = DeviceGraph(*zone, 200, 100);
    EXPECT_FALSE(reset.blank);
    EXPECT_EQ(reset.columns, 0);
}

TEST(DeviceGraph, LabelsInTheFormatOfTheMaximumWithTheDevicesUnit) {
    struct Case {
        float lo, hi;
        std::uint32_t rate;
        std::string unit;
        GraphLabels labels;
    };
    // Labels are centre, top, marker and bottom. The number of decimals follows the maximum: 1000
    // gets none, 150.25 one, 5 two. The centre is the midpoint, e.g. (20.5 + 150.25) / 2 = 85.375,
    // shown as 85.4, and the marker shows the device rate.
    const Case cases[] = {
        {0, 1000, 60, "°С", {"Центр:  500 °С", "1000 °С", "Разметка:  60 сек", "0 °С"}},
        {20.5f, 150.25f, 7, "°С", {"Центр:  85.4 °С", "150.2 °С", "Разметка:  7 сек", "20.5 °С"}},
        {0.25f, 5, 120, "бар", {"Центр:  2.62 бар", "5.00 бар", "Разметка:  120 сек", "0.25 бар"}},
    };
    for (const Case& c : cases) {
        Plant plant;
        const auto zone = plant.AddZone(c.rate, 255);
        zone->Graph().SetGraphMax(c.hi);
        zone->Graph().SetGraphMin(c.lo);
        zone->Unit.Set(c.unit);
        EXPECT_EQ(DeviceGraph(*zone, 200, 100).labels, c.labels) << c.hi;
    }
}

TEST(GroupGraph, BlankWithoutSpeedScaleOrAnAnsweringWorkZone) {
    Plant plant;
    const auto a = plant.AddZone(1, 255);
    SampleConstant(*a, 120, 500);
    EXPECT_FALSE(GroupGraph(*plant.group, 200, 100).blank);

    a->SetLinkCredit(0);
    EXPECT_TRUE(GroupGraph(*plant.group, 200, 100).blank) << "no work zone answers";
    a->SetLinkCredit(2);
    plant.group->GraphSpd.store(0);
    EXPECT_TRUE(GroupGraph(*plant.group, 200, 100).blank) << "group speed 0";
    plant.group->GraphSpd.store(60);
    // The group's default maximum is 1000, as the labels below show, so a minimum of 1000 is not
    // below it.
    plant.group->GraphMin.store(1000);
    EXPECT_TRUE(GroupGraph(*plant.group, 200, 100).blank) << "minimum not below maximum";

    Plant empty;
    EXPECT_TRUE(GroupGraph(*empty.group, 200, 100).blank) << "no work zone at all";
}

TEST(GroupGraph, TheFirstAnsweringZoneSetsTheColumnsAndIsDrawnLastOnTop) {
    Plant plant;
    // This is set before AddZone, because AddZone copies the group's GraphSpd into each zone's
    // group rate.
    plant.group->GraphSpd.store(1);
    const auto silent = plant.AddZone(1, 0x000000FF);
    const auto first = plant.AddZone(1, 0x0000FF00);
    const auto second = plant.AddZone(1, 0x00FF0000);
    SampleConstant(*silent, 300, 100);
    SampleConstant(*first, 80, 600);
    SampleConstant(*second, 150, 400);
    // The silent zone has the most samples but is skipped, so the first answering zone sets the 80
    // columns.
    silent->SetLinkCredit(0);

    const GraphPicture picture = GroupGraph(*plant.group, 200, 100);
    EXPECT_EQ(picture.columns, 80);
    EXPECT_EQ(picture.newestCounter, 80);
    ASSERT_EQ(picture.curves.size(), 2u);
    // Curves list the later zone first, so the first zone is drawn last and lies on top.
    EXPECT_EQ(picture.curves[0].color, (Rgb{0, 0, 255})) << "the later zone first";
    EXPECT_EQ(picture.curves[0].rows.size(), 80u) << "no further than the first zone's samples";
    // Row 60 is 400 on 0..1000 over 100 rows: 100 * (1000 - 400) / 1000. The first zone's 600
    // gives row 40.
    EXPECT_EQ(picture.curves[0].rows[0], 60);
    EXPECT_EQ(picture.curves[1].color, (Rgb{0, 255, 0}));
    EXPECT_EQ(picture.curves[1].rows[0], 40);
    // Group labels show one decimal even at a maximum of 1000, unlike the device labels, and the
    // marker is the group's GraphSpd.
    EXPECT_EQ(picture.labels, (GraphLabels{"Центр:  500.0 °С", "1000.0 °С", "Разметка:  1 сек", "0.0 °С"}));

    // A shorter later zone draws a shorter curve.
    second->Graph().ResetGroupHistory();
    SampleConstant(*second, 30, 400);
    const GraphPicture shorter = GroupGraph(*plant.group, 200, 100);
    EXPECT_EQ(shorter.columns, 80);
    EXPECT_EQ(shorter.curves[0].rows.size(), 30u);
}

TEST(SelectedGraph, DeviceBeforeGroupAndNothingWithoutASelection) {
    Plant plant;
    const auto zone = plant.AddZone(5, 255);
    EXPECT_FALSE(SelectedGraph(nullptr, nullptr, 200, 100).has_value());
    EXPECT_EQ(SelectedGraph(zone.get(), plant.group.get(), 200, 100)->labels.bottomLeft, "Разметка:  5 сек");
    // With only a group selected, the marker shows the group's default GraphSpd of 60.
    EXPECT_EQ(SelectedGraph(nullptr, plant.group.get(), 200, 100)->labels.bottomLeft, "Разметка:  60 сек");
}

}  // namespace
