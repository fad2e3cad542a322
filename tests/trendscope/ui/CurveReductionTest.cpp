// A curve reduced to its pixel columns draws the picture of the whole curve, for smooth and for steep
// data, at pen widths 1 and 2: no pixel lies more than one pixel away from the other picture's curve.
// The pixels that differ at all lie on the curve's edge, where the whole curve's thousands of short
// segments each put a square cap.

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "trendscope/chart/PixelColumns.h"

namespace {

using trendscope::SeriesPoint;

constexpr int kWidth = 1100, kHeight = 700;
constexpr int kLeft = 52, kRight = 1085, kTop = 60, kBottom = 650;

// A run of `rows` rows a second: smooth heating, holding and cooling, or a sawtooth of 900 °C an hour.
std::vector<SeriesPoint> RunOf(long rows, const std::function<double(long)>& temperature) {
    std::vector<SeriesPoint> points;
    for (long second = 0; second < rows; ++second) points.push_back({second / 86400.0, temperature(second)});
    return points;
}

double Smooth(long second) {
    const double t = static_cast<double>(second % 21600) / 3600;
    const double noise = 0.8 * std::sin(second * 0.37);
    return (t < 2 ? 50 + 400 * t : t < 4 ? 850 : 850 - 400 * (t - 4)) + noise;
}

double Sawtooth(long second) {
    return 50 + 900 * static_cast<double>(second % 3600) / 3600 + 0.8 * std::sin(second * 0.37);
}

// The whole curve segment by segment, or the reduced one in column strokes as the chart draws it, on a
// white picture.
QImage Draw(const std::vector<SeriesPoint>& points, double from, double to, int penWidth, bool reduced) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(
        QPen(Qt::black, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));  // the chart's pen
    std::vector<SeriesPoint> pixels;
    for (const SeriesPoint& p : points)
        pixels.push_back(
            {kLeft + (p.x - from) / (to - from) * (kRight - kLeft), kBottom - p.y / 1200 * (kBottom - kTop)});
    QVector<QLineF> segments;
    if (reduced) {
        for (const trendscope::PixelStroke& s : trendscope::ColumnStrokes(pixels, {0.5, 1}))
            segments.append(QLineF(s.from.x, s.from.y, s.to.x, s.to.y));
    } else {
        for (std::size_t i = 1; i < pixels.size(); ++i)
            segments.append(QLineF(pixels[i - 1].x, pixels[i - 1].y, pixels[i].x, pixels[i].y));
    }
    painter.drawLines(segments);
    return image;
}

struct Comparison {
    int drawn = 0;      // pixels of the whole curve
    int differing = 0;  // pixels drawn in one picture only
    int far = 0;        // of those, pixels with no drawn neighbour in the other picture
};

bool Drawn(const QImage& image, int column, int row) {
    return column >= 0 && row >= 0 && column < image.width() && row < image.height() &&
           image.pixel(column, row) != qRgb(255, 255, 255);
}

bool DrawnNear(const QImage& image, int column, int row) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (Drawn(image, column + dx, row + dy)) return true;
        }
    }
    return false;
}

Comparison Compare(const QImage& whole, const QImage& reduced) {
    Comparison result;
    for (int row = 0; row < whole.height(); ++row) {
        for (int column = 0; column < whole.width(); ++column) {
            const bool a = Drawn(whole, column, row), b = Drawn(reduced, column, row);
            result.drawn += a;
            if (a == b) continue;
            ++result.differing;
            result.far += !DrawnNear(a ? reduced : whole, column, row);
        }
    }
    return result;
}

TEST(CurveReduction, DrawsTheSamePixelsAsTheWholeCurve) {
    for (const auto& [name, temperature] :
         {std::pair<const char*, double (*)(long)>{"smooth", Smooth}, {"sawtooth", Sawtooth}}) {
        const std::vector<SeriesPoint> whole = RunOf(200'000, temperature);
        const double from = whole.front().x, to = whole.back().x;
        const std::vector<SeriesPoint> reduced = trendscope::ReduceToPixelColumns(
            whole, trendscope::ColumnScale(from, to, kLeft + 0.5, kRight - kLeft));
        EXPECT_LT(reduced.size(), 4u * (kRight - kLeft + 1)) << name;
        for (const int pen : {1, 2}) {
            const Comparison c =
                Compare(Draw(whole, from, to, pen, false), Draw(reduced, from, to, pen, false));
            EXPECT_EQ(c.far, 0) << name << ", pen " << pen;
            // Measured: 11 % (smooth) and 7 % (sawtooth) at pen 2, 22 % and 6 % at pen 1.
            EXPECT_LT(c.differing * 4, c.drawn) << name << ": " << c.differing << " of " << c.drawn;
        }
    }
}

}  // namespace
