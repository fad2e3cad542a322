/*
 * Tests TGraphBox, the widget that asks a source callback for an image sized to itself. It checks
 * that the selected device is painted at the box's size and that the previous image stays when the
 * source has no selection. It also checks that a resize with a selection paints anew, and that the
 * widget's object name is PaintBox2.
 */
#include "thermodesk/ui/graph/TGraphBox.h"

#include <QTest>

#include <gtest/gtest.h>

#include "tests/thermodesk/console/graph/GraphFixture.h"

namespace {

using namespace thermodesk;
using graph_testing::Plant;
using graph_testing::SampleConstant;

TEST(TGraphBox, PaintsTheSelectedNodeAtItsSizeAndKeepsTheImageWithoutASelection) {
    Plant plant;
    const auto zone = plant.AddZone(1, 255);
    SampleConstant(*zone, 500, 500);
    const CDevice* selected = zone.get();

    ui::TGraphBox box;
    box.resize(300, 120);
    // The lambda captures `selected` by reference, so later assignments to that pointer change
    // what the box draws without setting a new source.
    box.SetSource([&](int width, int height) { return graph::SelectedGraph(selected, nullptr, width, height); });
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The first paint comes from the event loop after show(), so the test polls until the image
    // has the widget's size.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.Image().size() == QSize(300, 120); }));
    EXPECT_EQ(box.Image().pixel(299, 60), qRgb(255, 0, 0));
    EXPECT_EQ(box.objectName(), QStringLiteral("PaintBox2"));

    // Nothing selected: the previous image is shown again, also after a refresh.
    selected = nullptr;
    SampleConstant(*zone, 10, 1000);
    box.RefreshView();
    box.repaint();
    EXPECT_EQ(box.Image().pixel(299, 60), qRgb(255, 0, 0));
    EXPECT_EQ(box.grab().toImage().pixel(299, 60), qRgb(255, 0, 0));

    selected = zone.get();
    box.resize(250, 100);
    box.repaint();
    EXPECT_EQ(box.Image().size(), QSize(250, 100));
    // The drawn pixel moving from row 60 to row 0 shows the image was drawn again from the newer
    // samples, not kept from before.
    EXPECT_EQ(box.Image().pixel(249, 0), qRgb(255, 0, 0)) << "the newest sample, at 1000 °C";
}

}  // namespace
