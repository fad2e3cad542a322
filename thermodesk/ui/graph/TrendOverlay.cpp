/*
 * Paints over a rendered graph in logical coordinates: a dashed dark grey set point line across
 * the full width when the reading has a row, then the legend, with one coloured swatch and name
 * per entry.
 */
#include "thermodesk/ui/graph/TrendOverlay.h"

#include <QPainter>

namespace thermodesk::ui {
namespace {

QColor Colour(graph::Rgb c) {
    return QColor(c.red, c.green, c.blue);
}

}  // namespace

void DrawTrendOverlay(QImage& image, const graph::TrendReading& reading, const GraphStyle& style) {
    if (image.isNull()) return;
    image.setDevicePixelRatio(style.pixelRatio);
    QPainter painter(&image);
    if (reading.setpointRow) {
        // setpointRow is in physical pixels; dividing by the ratio gives the painter's logical y,
        // so row 300 at ratio 2 draws at 150.
        const qreal y = *reading.setpointRow / style.pixelRatio;
        painter.setPen(QPen(Colour(graph::kDarkGrey), 0, Qt::DashLine));
        painter.drawLine(QPointF(0, y), QPointF(image.width() / style.pixelRatio, y));
    }
    // Below the top-left label, one line per curve, each in its curve's colour.
    painter.setFont(style.font);
    const QFontMetrics metrics(style.font);
    // The legend starts below the top-left label (4 px down, one text line, plus 2 px), and each
    // entry moves down one line. Its 10x3 swatch is vertically centred on the line, and the name
    // starts at x 20.
    int y = 4 + metrics.height() + 2;
    for (const graph::LegendEntry& entry : reading.legend) {
        const QString name = QString::fromStdString(entry.name);
        painter.fillRect(QRect(6, y + metrics.height() / 2 - 1, 10, 3), Colour(entry.color));
        painter.setPen(Colour(entry.color));
        painter.drawText(QRect(20, y, metrics.horizontalAdvance(name) + 1, metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, name);
        y += metrics.height();
    }
}

}  // namespace thermodesk::ui
