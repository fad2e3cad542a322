/*
 * Draws clock-time labels under given pixel columns, each with a short tick mark, and repaints
 * only when the ticks or the pixel ratio change.
 */
#include "thermodesk/ui/mainwindow/TimeAxisStrip.h"

#include <QPainter>

#include "thermodesk/ui/look/Look.h"

namespace thermodesk {

TimeAxisStrip::TimeAxisStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TimeAxis"));
    setFont(look::UiFont());
    setFixedHeight(QFontMetrics(font()).height() + 2);
}

void TimeAxisStrip::SetTicks(std::vector<graph::TimeTick> ticks, qreal pixelRatio) {
    // Equal input skips update(), so repeated calls with unchanged ticks cost no repaint.
    if (pixelRatio == pixelRatio_ && ticks == ticks_) return;
    ticks_ = std::move(ticks);
    pixelRatio_ = pixelRatio;
    update();
}

void TimeAxisStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(look::FromBgr(look::kCaptionGrey));
    const QFontMetrics metrics(font());
    for (const graph::TimeTick& tick : ticks_) {
        const QString text = QString::fromStdString(tick.text);
        // Columns arrive in physical pixels; with a ratio of 1.5, column 300 lands at logical x
        // 200.
        const int x = static_cast<int>(tick.column / pixelRatio_);
        painter.drawLine(x, 0, x, 2);
        const int width = metrics.horizontalAdvance(text);
        // Keeps the label inside the strip: at x 5 a 40-pixel label would start at -15 and is
        // clamped to 0; a label wider than the strip also starts at 0.
        const int left = std::clamp(x - width / 2, 0, std::max(0, this->width() - width));
        painter.drawText(QRect(left, 1, width + 1, height() - 1), Qt::AlignLeft | Qt::AlignTop, text);
    }
}

}  // namespace thermodesk
