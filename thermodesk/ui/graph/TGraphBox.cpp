/*
 * Widget that rebuilds its picture on every paint. It converts its logical size to physical
 * pixels, asks the source for a picture of that size, draws it into the kept image and copies the
 * image to its top-left corner. SetSource and RefreshView only schedule a paint.
 */
#include "thermodesk/ui/graph/TGraphBox.h"

#include <QPainter>

#include <cmath>

#include "thermodesk/ui/graph/GraphImage.h"

namespace thermodesk::ui {

TGraphBox::TGraphBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaintBox2"));
    // Every pixel is painted from the off-screen image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGraphBox::SetSource(Source source) {
    source_ = std::move(source);
    update();
}

void TGraphBox::RefreshView() { update(); }

void TGraphBox::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // For example, 301x150 at ratio 1.5 gives 452x225 physical pixels (451.5 rounds up).
    const int width = static_cast<int>(std::lround(this->width() * ratio));
    const int height = static_cast<int>(std::lround(this->height() * ratio));
    if (source_) {
        if (const auto picture = source_(width, height)) {
            DrawGraph(image_, *picture, GraphStyle{palette().color(QPalette::Button), font(), ratio});
        }
    }
    QPainter painter(this);
    // Until a first picture has been drawn, the button face fills the area, because an opaque
    // widget has nothing painted beneath it.
    if (image_.isNull()) {
        painter.fillRect(rect(), palette().color(QPalette::Button));
        return;
    }
    painter.drawImage(QPointF(0, 0), image_);
}

}  // namespace thermodesk::ui
