#include "thermodesk/ui/mainwindow/GraphArea.h"

#include <QApplication>
#include <QPainter>

namespace thermodesk {

void ButtonFaceGraph::DrawGraph(QImage& image, const GraphSubject&) {
    image.fill(QApplication::palette().color(QPalette::Button));
}

GraphArea::GraphArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaintBox2"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumHeight(20);
}

void GraphArea::SetPainter(GraphPainter* painter) {
    painter_ = painter ? painter : &buttonFace_;
    update();
}

void GraphArea::Redraw(GraphSubject subject) {
    subject_ = std::move(subject);
    update();
}

void GraphArea::paintEvent(QPaintEvent*) {
    // Physical pixels: one sample column per screen pixel whatever the scale of the screen.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    if (image_.size() != pixels || image_.devicePixelRatio() != ratio) {
        image_ = QImage(pixels, QImage::Format_RGB32);
        image_.setDevicePixelRatio(ratio);
        image_.fill(QApplication::palette().color(QPalette::Button));
    }
    if (subject_.device || subject_.group) painter_->DrawGraph(image_, subject_);
    QPainter(this).drawImage(0, 0, image_);
}

}  // namespace thermodesk
