// The live graph in the main window's graph area PaintBox2.

#include "thermodesk/ui/graph/LiveGraphPainter.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/thermodesk/console/graph/GraphFixture.h"

namespace {

using namespace thermodesk;
using graph_testing::Plant;
using graph_testing::SampleConstant;

// One GraphArea is drawn three times: with a device selected, with nothing selected, and with only
// the group selected at a new size. Each time a pixel near the right edge is checked.
TEST(LiveGraphPainter, DrawsTheSelectedNodeAtTheAreasSizeAndKeepsTheImageWithoutASelection) {
    Plant plant;
    const auto zone = plant.AddZone(1, 255);
    SampleConstant(*zone, 500, 500);
    ui::LiveGraphPainter painter(QApplication::font());
    GraphArea area;
    area.SetPainter(&painter);
    area.resize(300, 120);
    area.Redraw({zone, plant.group});
    area.show();
    // Waiting until the window is exposed means the forced repaint below really paints, so Image()
    // holds a drawn frame.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    area.repaint();
    ASSERT_EQ(area.Image().size(), QSize(300, 120));
    EXPECT_EQ(area.Image().pixel(299, 60), qRgb(255, 0, 0))
        << "the device view: its own scale, newest at the right";
    // grab() reads back what the widget itself painted, so this checks that the screen shows the
    // same frame as Image().
    EXPECT_EQ(area.grab().toImage().pixel(299, 60), qRgb(255, 0, 0));

    // Nothing selected: the previous image is shown again, however the data moved on.
    SampleConstant(*zone, 10, 1000);
    area.Redraw({});
    area.repaint();
    EXPECT_EQ(area.Image().pixel(299, 60), qRgb(255, 0, 0));

    // The group view, at a new size.
    plant.group->GraphSpd.store(1);
    // Group rate 1 and an emptied group history leave only the 20 samples added next in the group
    // view. The curve therefore stops short of column 229, which stays white.
    zone->Graph().SetGroupRate(1);
    zone->Graph().ResetGroupHistory();
    SampleConstant(*zone, 20, 250);
    area.resize(250, 100);
    area.Redraw({nullptr, plant.group});
    area.repaint();
    ASSERT_EQ(area.Image().size(), QSize(250, 100));
    EXPECT_EQ(area.Image().pixel(249, 75), qRgb(255, 0, 0));
    EXPECT_EQ(area.Image().pixel(249 - 20, 75), qRgb(255, 255, 255)) << "20 group samples";
}

}  // namespace
