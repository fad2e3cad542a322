/*
 * Renders a GraphPicture into an RGB32 image in three passes. The grid goes straight into the
 * pixel buffer, the four corner labels are drawn with QPainter in logical coordinates, and the
 * curves go into the pixels last. Sample index i maps to image column width - 1 - i, so index 0 is
 * the right edge. A blank picture only fills the button face colour. DrawGraph reallocates the
 * image only when its size or format differs from the picture.
 */
#include "thermodesk/ui/graph/GraphImage.h"

#include <QPainter>

namespace thermodesk::ui {
namespace {

QRgb Pixel(graph::Rgb c) {
    return qRgb(c.red, c.green, c.blue);
}

// Direct pixel access: the grid and the curves touch every column, and QPainter per pixel would cost
// more than the whole drawing may take.
class Pixels {
  public:
    // bits() gives the current buffer and stride is bytesPerLine in QRgb units, since rows may be
    // padded. A fresh Pixels is made for each pass, after any QPainter work on the image.
    explicit Pixels(QImage& image)
        : bits_(reinterpret_cast<QRgb*>(image.bits())),
          stride_(image.bytesPerLine() / static_cast<int>(sizeof(QRgb))),
          width_(image.width()),
          height_(image.height()) {}

    // Set drops points outside the image without notice, so a curve's edge rows above the top or
    // below the bottom are simply not drawn.
    void Set(int x, int y, QRgb colour) {
        if (x >= 0 && x < width_ && y >= 0 && y < height_) bits_[y * stride_ + x] = colour;
    }
    // Column checks no bounds, unlike Set; x must already lie inside the image.
    void Column(int x, QRgb colour) {
        for (int y = 0; y < height_; ++y) bits_[y * stride_ + x] = colour;
    }

  private:
    QRgb* bits_;
    int stride_;
    int width_;
    int height_;
};

// Each sample column gets light dots on the grid rows and, where VerticalLineAt asks for one, a
// full dark or light vertical line. The line is keyed on newestCounter - i, so vertical lines
// travel with the samples. The dark centre dot comes last and stays visible over a line; for
// example, height 200 puts it on row 100.
void DrawGrid(Pixels& pixels, const graph::GraphPicture& picture) {
    const std::vector<int> rows = graph::GridRows(picture.height);
    const QRgb light = Pixel(graph::kGridGrey);
    const QRgb dark = Pixel(graph::kDarkGrey);
    const int centre = picture.height / 2;
    for (int i = 0; i < picture.columns; ++i) {
        const int x = picture.width - 1 - i;
        for (const int y : rows) pixels.Set(x, y, light);
        switch (graph::VerticalLineAt(picture.newestCounter - i)) {
            case graph::VerticalLine::Dark:
                pixels.Column(x, dark);
                break;
            case graph::VerticalLine::Light:
                pixels.Column(x, light);
                break;
            case graph::VerticalLine::None:
                break;
        }
        pixels.Set(x, centre, dark);
    }
}

void DrawCurves(Pixels& pixels, const graph::GraphPicture& picture) {
    for (const graph::GraphCurve& curve : picture.curves) {
        const QRgb colour = Pixel(curve.color);
        const QRgb edge = Pixel(curve.edge);
        // Each point is one pixel in the curve's colour with edge-coloured pixels just above and
        // below; later curves overwrite earlier ones where they meet.
        for (std::size_t i = 0; i < curve.rows.size(); ++i) {
            const int x = picture.width - 1 - static_cast<int>(i);
            const int y = curve.rows[i];
            pixels.Set(x, y, colour);
            pixels.Set(x, y - 1, edge);
            pixels.Set(x, y + 1, edge);
        }
    }
}

// Setting the image's pixel ratio makes the painter work in logical pixels, so the font and
// offsets scale. For example, 400 physical columns at ratio 2 give width 200: right-aligned labels
// end 6 px from x 200, and bottom labels start 17 px above logical row height.
void DrawLabels(QImage& image, const graph::GraphPicture& picture, const GraphStyle& style) {
    image.setDevicePixelRatio(style.pixelRatio);
    QPainter painter(&image);
    painter.setFont(style.font);
    painter.setPen(Pixel(graph::kDarkGrey));
    const QFontMetrics metrics(style.font);
    // Offsets in logical pixels, from the top-left corner of each text.
    const int width = static_cast<int>(picture.width / style.pixelRatio);
    const int height = static_cast<int>(picture.height / style.pixelRatio);
    const auto at = [&](int x, int y, const std::string& utf8) {
        const QString text = QString::fromStdString(utf8);
        // The box is one pixel wider than the text's advance, and TextDontClip keeps glyph parts
        // that overhang it.
        painter.drawText(QRect(x, y, metrics.horizontalAdvance(text) + 1, metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    };
    const auto rightAligned = [&](int y, const std::string& utf8) {
        at(width - 6 - metrics.horizontalAdvance(QString::fromStdString(utf8)), y, utf8);
    };
    rightAligned(4, picture.labels.topRight);
    rightAligned(height - 17, picture.labels.bottomRight);
    at(6, height - 17, picture.labels.bottomLeft);
    at(6, 4, picture.labels.topLeft);
}

}  // namespace

void DrawGraph(QImage& image, const graph::GraphPicture& picture, const GraphStyle& style) {
    if (image.width() != picture.width || image.height() != picture.height ||
        image.format() != QImage::Format_RGB32) {
        image = QImage(picture.width, picture.height, QImage::Format_RGB32);
    }
    // The ratio is reset to 1 so the size check and pixel passes work in physical pixels; the
    // blank path and DrawLabels set the style ratio again.
    image.setDevicePixelRatio(1.0);
    // A zero-sized picture gives a null image, which is left as it is.
    if (image.isNull()) return;
    if (picture.blank) {
        image.fill(style.buttonFace);
        image.setDevicePixelRatio(style.pixelRatio);
        return;
    }
    image.fill(Pixel(graph::kWhite));
    {
        Pixels grid(image);
        DrawGrid(grid, picture);
    }
    // The labels go under the curves, so that no value hides behind them (the newest at the right edge
    // least of all).
    DrawLabels(image, picture, style);
    Pixels curves(image);
    DrawCurves(curves, picture);
}

}  // namespace thermodesk::ui
