// The graph's pixels on a 200 x 100 image, as an operator sees them.

#include "thermodesk/ui/graph/GraphImage.h"

#include <QApplication>

#include <gtest/gtest.h>

#include "tests/thermodesk/console/graph/GraphFixture.h"

namespace {

using namespace thermodesk;
using graph_testing::Plant;
using graph_testing::Sample;
using graph_testing::SampleConstant;

constexpr int kWidth = 200;
constexpr int kHeight = 100;
const QRgb kWhite = qRgb(255, 255, 255);
// Colour of the thin grid lines and dots.
const QRgb kLight = qRgb(232, 232, 232);
// Colour of the wide grid lines and the centre dot.
const QRgb kDark = qRgb(64, 64, 64);
const QRgb kButtonFace = qRgb(212, 208, 200);
const QRgb kRed = qRgb(255, 0, 0);
// Lighter shade drawn on the rows just above and below a red curve; kBlueEdge does the same for
// blue.
const QRgb kRedEdge = qRgb(255, 170, 170);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kBlueEdge = qRgb(170, 170, 255);

ui::GraphStyle Style() {
    // Button-face background, the application font and a scale of 1.0.
    return {QColor(kButtonFace), QApplication::font(), 1.0};
}

QImage Draw(const graph::GraphPicture& picture) {
    QImage image;
    // DrawGraph sizes the image itself, to the width and height given to DeviceGraph or
    // GroupGraph.
    ui::DrawGraph(image, picture, Style());
    return image;
}

QImage DrawDevice(const CDevice& device) {
    return Draw(graph::DeviceGraph(device, kWidth, kHeight));
}
QImage DrawGroup(const CGroup& group) {
    return Draw(graph::GroupGraph(group, kWidth, kHeight));
}

// The columns whose every pixel between the labels' rows has `colour`.
std::vector<int> ColumnsOf(const QImage& image, QRgb colour, int fromRow = 20, int toRow = 80) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        bool all = true;
        for (int y = fromRow; y < toRow && all; ++y) {
            // The grid's centre dot and the curve may sit on a line; skip the rows they use.
            if (y == 50 || y == 49 || y == 51) continue;
            all = image.pixel(x, y) == colour;
        }
        if (all) columns.push_back(x);
    }
    return columns;
}

// Some pixel of `area` is drawn in a shade of the labels' grey (text is antialiased).
bool Inked(const QImage& image, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Text is antialiased, so any pixel that is grey (red = green = blue) and darker than
            // 160 counts as ink.
            if (c.red() < 160 && c.red() == c.green() && c.green() == c.blue()) return true;
        }
    }
    return false;
}

int CountPixels(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    }
    return n;
}

TEST(GraphImage, DarkLinesOfSpeed60AreAHundredColumnsApartAndMoveWithTheData) {
    Plant plant;
    const auto zone = plant.AddZone(60, 255);
    // At speed 60, 60 × 250 ticks of SampleConstant give 250 samples, all at 500.
    SampleConstant(*zone, 60 * 250, 500);  // 250 samples: the newest is sample number 250

    const QImage image = DrawDevice(*zone);
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    // Counter 250 - i at column 199 - i: dark where it ends in 01 (201, 101), light where in 1.
    EXPECT_EQ(ColumnsOf(image, kDark), (std::vector<int>{50, 150}));
    EXPECT_EQ(ColumnsOf(image, kLight), (std::vector<int>{0, 10, 20, 30, 40, 60, 70, 80, 90, 100, 110, 120,
                                                          130, 140, 160, 170, 180, 190}));

    // 30 more samples move each column's counter up by 30, so the dark lines move from 50 and 150
    // to 20 and 120.
    SampleConstant(*zone, 60 * 30, 500);  // 30 samples later the lines stand 30 columns further left
    const QImage later = DrawDevice(*zone);
    EXPECT_EQ(ColumnsOf(later, kDark), (std::vector<int>{20, 120}));
}

TEST(GraphImage, AThousandSamplesAt500DrawOnTheCentreRowAcrossTheWholeWidth) {
    Plant plant;
    const auto zone = plant.AddZone(1, 255);
    // At speed 1, 1000 samples cover all 200 columns; 500 on 0..1000 is row 50 of 100.
    SampleConstant(*zone, 1000, 500);

    const QImage image = DrawDevice(*zone);
    for (int x = 0; x < kWidth; ++x) {
        ASSERT_EQ(image.pixel(x, 50), kRed) << x;
        ASSERT_EQ(image.pixel(x, 49), kRedEdge) << x;
        ASSERT_EQ(image.pixel(x, 51), kRedEdge) << x;
    }
    // Exactly one red pixel per column: the curve is one pixel high, and its edges are lighter.
    EXPECT_EQ(CountPixels(image, kRed), kWidth);
}

TEST(GraphImage, GridDotsAndCentreDotInEveryColumnWithASample) {
    Plant plant;
    const auto zone = plant.AddZone(1, 255);
    // Only 15 samples, so only the rightmost 15 columns have grid.
    SampleConstant(*zone, 15, 1000);  // curve on row 0: edge on row 1, the rest is grid

    const QImage image = DrawDevice(*zone);
    const int x = kWidth - 1 - 3;  // counter 12: no vertical line
    for (int y = 20; y < kHeight - 20; ++y) {
        // Row 50 carries the dark centre dot and every fifth row a light grid dot; all other rows
        // stay white.
        const QRgb expected = y == 50 ? kDark : (y % 5 == 0 ? kLight : kWhite);
        ASSERT_EQ(image.pixel(x, y), expected) << y;
    }
    EXPECT_EQ(image.pixel(x, 0), kRed);
    EXPECT_EQ(image.pixel(x, 1), kRedEdge);
    // Left of the 15 samples: no grid at all.
    for (int y = 20; y < kHeight - 20; ++y) ASSERT_EQ(image.pixel(kWidth - 1 - 15, y), kWhite) << y;
}

TEST(GraphImage, ValuesOutsideTheScaleAreNotSeen) {
    Plant plant;
    const auto zone = plant.AddZone(1, 255);
    // Alternating 1300 and -250, both outside 0..1000: the curve is not clamped to the top or
    // bottom row but left out, while the grid is still drawn.
    Sample(*zone, 300, [](int tick) { return tick % 2 == 0 ? 1300.0f : -250.0f; });

    const QImage image = DrawDevice(*zone);
    EXPECT_EQ(CountPixels(image, kRed), 0);
    EXPECT_EQ(CountPixels(image, kRedEdge), 0);
    EXPECT_GT(CountPixels(image, kLight), 0) << "the grid is drawn";
}

TEST(GraphImage, ANonAnsweringDeviceOrGroupGivesTheButtonFaceOnly) {
    Plant plant;
    const auto zone = plant.AddZone(1, 255);
    SampleConstant(*zone, 300, 500);
    // A link credit of 0 makes the device count as not answering; then the device view and the
    // group view are button face only.
    zone->SetLinkCredit(0);

    EXPECT_EQ(CountPixels(DrawDevice(*zone), kButtonFace), kWidth * kHeight);
    EXPECT_EQ(CountPixels(DrawGroup(*plant.group), kButtonFace), kWidth * kHeight);
}

TEST(GraphImage, GroupViewDrawsAShorterSecondCurveUnderTheFirst) {
    Plant plant;
    // The group's speed 1 matches its zones', so one column holds one sample in the group view
    // too.
    plant.group->GraphSpd.store(1);
    const auto first = plant.AddZone(1, 255);          // red, 150 samples at 500 °C
    const auto second = plant.AddZone(1, 0x00FF0000);  // blue, 60 samples at 300 °C, then at 500 °C
    SampleConstant(*first, 150, 500);
    SampleConstant(*second, 50, 300);
    // The second zone's 60 samples: 50 at 300, then its newest 10 at 500.
    SampleConstant(*second, 10, 500);

    const QImage image = DrawGroup(*plant.group);
    for (int x = kWidth - 150; x < kWidth; ++x) ASSERT_EQ(image.pixel(x, 50), kRed) << x;
    EXPECT_EQ(image.pixel(kWidth - 151, 50), kWhite) << "left of the first zone's samples: no grid";
    // The second curve: 60 columns at row 70, except its newest 10 at row 50, covered by the first.
    for (int x = kWidth - 60; x < kWidth - 10; ++x) {
        // 300 on 0..1000 is row 100 − 30 = 70; the edge on row 69 is blue too, because the first
        // curve does not reach that row.
        ASSERT_EQ(image.pixel(x, 70), kBlue) << x;
        ASSERT_EQ(image.pixel(x, 69), kBlueEdge) << x;
    }
    EXPECT_NE(image.pixel(kWidth - 61, 70), kBlue);
    // 50 blue pixels, not 60: the newest 10 lie on row 50 under the red curve, which is drawn
    // afterwards.
    EXPECT_EQ(CountPixels(image, kBlue), 50);
    EXPECT_EQ(CountPixels(image, kRed), 150);
}

TEST(GraphImage, LabelsInTheFourCornersInDarkGrey) {
    Plant plant;
    // A zone that answers but has no sample draws white with the labels and no grid.
    const auto zone = plant.AddZone(1, 255);  // answering, no sample yet: white with labels only
    const QImage image = DrawDevice(*zone);

    EXPECT_TRUE(Inked(image, QRect(6, 4, 40, 12))) << "Центр";
    EXPECT_TRUE(Inked(image, QRect(kWidth - 46, 4, 40, 12))) << "maximum";
    EXPECT_TRUE(Inked(image, QRect(6, kHeight - 17, 40, 12))) << "Разметка";
    EXPECT_TRUE(Inked(image, QRect(kWidth - 46, kHeight - 17, 40, 12))) << "minimum";
    EXPECT_FALSE(Inked(image, QRect(0, 0, kWidth, 3))) << "nothing above the top labels";
    EXPECT_FALSE(Inked(image, QRect(0, 0, 5, kHeight))) << "five pixels free at the left";
    EXPECT_FALSE(Inked(image, QRect(kWidth - 5, 0, 5, kHeight))) << "five pixels free at the right";
}

TEST(GraphImage, TheLabelsNeverCoverTheCurve) {
    Plant plant;
    const auto zone = plant.AddZone(1, 255);
    // 920 on 0..1000 is row 100 − 92 = 8, across both top labels.
    SampleConstant(*zone, 1000, 920);  // row 8: through both top labels
    const QImage image = DrawDevice(*zone);
    // All 200 red pixels remain, so the curve is drawn over the labels.
    EXPECT_EQ(CountPixels(image, kRed), kWidth);
    // Rows 12 to 17 of the right label are still inked below the curve's row.
    EXPECT_TRUE(Inked(image, QRect(kWidth - 46, 12, 40, 6)))
        << "the maximum's label is still there, under the curve";
}

TEST(GraphImage, ScaledScreensKeepOneColumnPerSampleAndScaleTheLabels) {
    Plant plant;
    const auto zone = plant.AddZone(1, 255);
    const ui::GraphStyle doubled{QColor(kButtonFace), QApplication::font(), 2.0};
    QImage image;
    // The picture is asked for 400 × 200 physical pixels and drawn with a scale of 2.
    ui::DrawGraph(image, graph::DeviceGraph(*zone, 2 * kWidth, 2 * kHeight), doubled);
    ASSERT_EQ(image.size(), QSize(2 * kWidth, 2 * kHeight));
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    // 4 logical pixels are 8 physical rows, so rows 0 to 6 carry no ink.
    EXPECT_FALSE(Inked(image, QRect(0, 0, 2 * kWidth, 7))) << "the labels start 4 logical pixels down";
    EXPECT_FALSE(Inked(image, QRect(2 * kWidth - 11, 0, 11, 2 * kHeight)))
        << "6 logical pixels free at the right";
    // At scale 2 the top-left label lies within 12..92 by 8..32, twice its position at scale 1.
    EXPECT_TRUE(Inked(image, QRect(12, 8, 80, 24)));

    SampleConstant(*zone, 1000, 500);
    ui::DrawGraph(image, graph::DeviceGraph(*zone, 2 * kWidth, 2 * kHeight), doubled);
    // 1000 samples fill all 400 physical columns, one sample each, not 200 columns at double
    // width.
    EXPECT_EQ(CountPixels(image, kRed), 2 * kWidth) << "one column per sample in physical pixels";
}

}  // namespace
