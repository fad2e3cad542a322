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
    if (image_.size() != size()) {
        image_ = QImage(size(), QImage::Format_RGB32);
        image_.fill(QApplication::palette().color(QPalette::Button));
    }
    if (subject_.device || subject_.group) painter_->DrawGraph(image_, subject_);
    QPainter(this).drawImage(0, 0, image_);
}

}  // namespace thermodesk
