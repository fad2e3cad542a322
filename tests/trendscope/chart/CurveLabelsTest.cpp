/*
 * Tests the curve helpers. ValueAt interpolates linearly over VectorCurvePoints, which keeps
 * points sorted by time. PlaceCurveLabels picks each label's time where its curve lies farthest
 * from the nearest other curve. SeparateCurveLabels shifts labels that overlap, and PlaceLabelBox
 * lays out the text and frame around a label.
 */
#include "trendscope/chart/CurveLabels.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace trendscope;

using Points = std::vector<SeriesPoint>;

// Wraps a plain vector in VectorCurvePoints so the cases below can be written inline.
double ValueAtPoints(const Points& points, double x) {
    return ValueAt(VectorCurvePoints(points), x);
}

TEST(ValueAt, InterpolatesInTheEnclosingPair) {
    const Points line = {{0, 0}, {10, 100}, {20, 100}};
    EXPECT_DOUBLE_EQ(ValueAtPoints(line, 5), 50);
    EXPECT_DOUBLE_EQ(ValueAtPoints(line, 0), 0);
    EXPECT_DOUBLE_EQ(ValueAtPoints(line, 10), 100);
    EXPECT_DOUBLE_EQ(ValueAtPoints(line, 15), 100);
    EXPECT_DOUBLE_EQ(ValueAtPoints(line, 20), 100);
    // Outside the first and last times, and for a single point, ValueAt returns 0.
    EXPECT_EQ(ValueAtPoints(line, -1), 0);
    EXPECT_EQ(ValueAtPoints(line, 21), 0);
    EXPECT_EQ(ValueAtPoints(Points{{1, 7}}, 1), 0);                  // a single point has no pair
    EXPECT_EQ(ValueAtPoints(Points{{5, 1}, {5, 2}, {6, 3}}, 5), 1);  // same time: the first value
}

TEST(ValueAt, PointsAreKeptInTimeOrder) {
    // Construction sorts by time, so (5, 50) moves to index 1. At 7 the enclosing pair is (5, 50)
    // and (10, 10), giving 50 - 40 * 2/5 = 34.
    VectorCurvePoints points(Points{{0, 0}, {10, 10}, {5, 50}, {15, 150}});
    EXPECT_EQ(points.At(1).x, 5);
    EXPECT_DOUBLE_EQ(ValueAt(points, 7), 50 - 40 * 2.0 / 5);
    // Appended points are merged by time, so -5 goes first and 20 last. ShiftTimes(5) then adds 5
    // to every time, turning -5 into 0.
    points.Append(Points{{20, 1}, {-5, 2}});  // merged into place
    ASSERT_EQ(points.Size(), 6u);
    EXPECT_EQ(points.At(0).x, -5);
    EXPECT_EQ(points.At(5).x, 20);
    points.ShiftTimes(5);
    EXPECT_EQ(points.At(0).x, 0);
}

// Checks ValueAt against a brute-force scan of consecutive pairs on 200 random curves with
// repeated times. The fixed seed makes every run use the same curves.
TEST(ValueAt, AgreesWithALinearSearchOnRandomCurves) {
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        Points points;
        double t = 0;
        for (int i = 0; i < 30; ++i) {
            t += static_cast<double>(random() % 3);  // repeated times included
            points.push_back({t, static_cast<double>(random() % 100)});
        }
        const VectorCurvePoints curve(points);
        for (double x = -1; x <= t + 1; x += 0.5) {
            double linear = 0;
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                const SeriesPoint a = points[i], b = points[i + 1];
                if (a.x <= x && x <= b.x) {
                    // Like ValueAt, equal times take the first value, and a position outside every
                    // pair keeps 0.
                    linear = b.x == a.x ? a.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
                    break;
                }
            }
            ASSERT_EQ(ValueAt(curve, x), linear) << x;
        }
    }
}

// Keeps the VectorCurvePoints alive in unique_ptrs while PlaceCurveLabels reads them through
// CurvePoints pointers.
std::vector<LabelPlacement> Place(const std::vector<Points>& curves, double a, double b) {
    std::vector<std::unique_ptr<VectorCurvePoints>> stores;
    std::vector<const CurvePoints*> pointers;
    for (const Points& curve : curves) {
        stores.push_back(std::make_unique<VectorCurvePoints>(curve));
        pointers.push_back(stores.back().get());
    }
    return PlaceCurveLabels(pointers, a, b);
}

TEST(CurveLabels, LabelGoesWhereTheNeighbourIsFarthest) {
    // At sample 2 the diagonal is at 2, and 48 below the flat line at 50. At 97 the gap is only
    // 47, so 2 wins for both curves.
    const auto labels = Place({{{0, 0}, {100, 100}}, {{0, 50}, {100, 50}}}, 0, 100);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_DOUBLE_EQ(labels[0].LabelX, 2);  // samples at 2, 7, ..., 97: |x - 50| is largest at 2
    EXPECT_DOUBLE_EQ(labels[0].LabelGap, 48);
    EXPECT_DOUBLE_EQ(labels[1].LabelX, 2);
}

TEST(CurveLabels, SpecialCases) {
    const Points flat = {{10, 5}, {90, 5}};
    auto labels = Place({flat, flat}, 0, 100);  // never apart: gap 0, label near the start
    // Sample 12 is the first one inside the flat curve's times 10 to 90, since the gaps never
    // differ.
    EXPECT_DOUBLE_EQ(labels[0].LabelX, 12);
    EXPECT_EQ(labels[0].LabelGap, 0);
    labels = Place({flat}, 0, 100);
    EXPECT_EQ(labels[0].LabelGap, 10000);      // no neighbour
    labels = Place({Points{}, flat}, 0, 100);  // a curve without points
    // A curve without points gets LabelX 0 and gap 0.
    EXPECT_EQ(labels[0].LabelX, 0);
    EXPECT_EQ(labels[0].LabelGap, 0);
    labels = Place({flat, flat}, 50, 50);  // an empty span has no samples
    EXPECT_EQ(labels[0].LabelGap, 0);
    const Points late = {{45000, 1}, {45001, 2}};
    // At 45000 a span of 1e-13 is below the spacing of doubles, so the sampling step cannot
    // advance x. The test only requires the call to return with LabelX at or after the start.
    labels = Place({late, flat}, 45000, 45000 + 1e-13);  // a step too small to move x: still finite
    EXPECT_GE(labels[0].LabelX, 45000);
}

TEST(CurveLabels, OverlappingLabelsMoveRight) {
    TimePixels pixels{0, 100, 0, 1000};
    std::vector<LabelPlacement> labels = {{10, 5}, {10, 5}};
    const std::vector<double> last = {100, 100};
    // Two equal labels at the same place: the first one is moved right by 100/30 and the second
    // stays.
    SeparateCurveLabels(labels, last, 100, pixels);
    EXPECT_DOUBLE_EQ(labels[0].LabelX, 10 + 100.0 / 30);
    EXPECT_DOUBLE_EQ(labels[1].LabelX, 10);

    labels = {{10, 5}, {10.5, 25}};  // the other label's curve is far from its neighbour: no cover
    SeparateCurveLabels(labels, last, 100, pixels);
    EXPECT_DOUBLE_EQ(labels[0].LabelX, 10);

    labels = {{10, 5}, {10, 5}};
    // The limit starts at 0, so the first move happens; then the curve's end (5) lies below the limit.
    SeparateCurveLabels(labels, std::vector<double>{5, 100}, 100, pixels);
    EXPECT_DOUBLE_EQ(labels[0].LabelX, 10 + 100.0 / 30);
    labels = {{10, 5}, {10, 5}};
    SeparateCurveLabels(labels, std::vector<double>{-1, 100}, 100, pixels);  // a curve that ends before 0
    // Unlike the end at 5, an end at -1 lies below the limit from the start, so no move happens.
    EXPECT_DOUBLE_EQ(labels[0].LabelX, 10);

    labels = {{10, 5}, {10, 5}};
    // Zero-sized pixels put every label on one pixel, yet the shifting stops, with LabelX at least
    // 100.
    SeparateCurveLabels(labels, last, 100, TimePixels{0, 0, 0, 0});  // every label on one pixel: bounded
    EXPECT_GE(labels[0].LabelX, 100);
}

TEST(CurveLabels, BoxAroundTheText) {
    // Here the frame shares the text's top, starts 3 left of the text, and is 13 tall, the last
    // argument.
    const LabelBox box = PlaceLabelBox(100, 50, 11, 13);
    EXPECT_EQ(box.textLeft, 97);
    EXPECT_EQ(box.textTop, 44);
    EXPECT_EQ(box.frameLeft, 94);
    EXPECT_EQ(box.frameRight, 110);
    EXPECT_EQ(box.frameTop, 44);
    EXPECT_EQ(box.frameBottom, 57);
    EXPECT_EQ(PlaceLabelBox(0, 0, 1, 1).textLeft, 2);  // halves truncate toward zero
}

}  // namespace
