/*
 * GraphArea keeps an off-screen image at its physical size and, on each paint with a device or
 * group selected, hands it to the current GraphPainter. ButtonFaceGraph stands in when no painter
 * is given. Redraw, the wheel and the End key set how far back the view is scrolled. Mouse moves
 * ask the painter for a readout and show it as a tooltip.
 */
#include "thermodesk/ui/mainwindow/GraphArea.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include "common/time/Clock.h"

namespace thermodesk {

void ButtonFaceGraph::DrawGraph(QImage& image, const GraphSubject&) {
    image.fill(QApplication::palette().color(QPalette::Button));
}

GraphArea::GraphArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaintBox2"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumHeight(20);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void GraphArea::SetPainter(GraphPainter* painter) {
    // A null painter is replaced by the built-in button-face painter, so after SetPainter painter_
    // is never null.
    painter_ = painter ? painter : &buttonFace_;
    update();
}

void GraphArea::Redraw(GraphSubject subject) {
    // A different node jumps back to the newest samples, while the same node keeps its scroll
    // position; back is then taken from the scroll state at the current time.
    if (!subject.SameNode(subject_)) scroll_.ToNewest();
    subject_ = std::move(subject);
    subject_.back = scroll_.Back(timekeeping::SystemCounter().NowMs());
    update();
}

void GraphArea::wheelEvent(QWheelEvent* event) {
    // One notch (120 units) scrolls 50 samples, so a delta of 240 scrolls 100. Deltas below 120
    // from fine-grained wheels truncate to zero and are not accepted.
    constexpr int kSamplesPerNotch = 50;
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) return;
    scroll_.Scroll(notches * kSamplesPerNotch, timekeeping::SystemCounter().NowMs());
    subject_.back = scroll_.Back(timekeeping::SystemCounter().NowMs());
    update();
    event->accept();
}

void GraphArea::keyPressEvent(QKeyEvent* event) {
    // Only End is handled here; every other key goes to QWidget.
    if (event->key() != Qt::Key_End) return QWidget::keyPressEvent(event);
    scroll_.ToNewest();
    subject_.back = 0;
    update();
}

void GraphArea::mouseMoveEvent(QMouseEvent* event) {
    // The column is in physical pixels to match the painter's sample columns, and the tooltip is
    // shown again only when its text changes.
    const int column = qRound(event->position().x() * devicePixelRatioF());
    const QString readout = QString::fromStdString(painter_->ReadoutAt(column));
    if (readout == readout_) return;
    readout_ = readout;
    QToolTip::showText(event->globalPosition().toPoint(), readout_, this);
}

void GraphArea::leaveEvent(QEvent* event) {
    readout_.clear();
    QToolTip::hideText();
    QWidget::leaveEvent(event);
}

void GraphArea::paintEvent(QPaintEvent*) {
    // Physical pixels: one sample column per screen pixel whatever the scale of the screen.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    // The image is recreated and pre-filled only when the size or ratio changes; otherwise the
    // painter draws over the previous frame. With nothing selected, that frame is shown again.
    if (image_.size() != pixels || image_.devicePixelRatio() != ratio) {
        image_ = QImage(pixels, QImage::Format_RGB32);
        image_.setDevicePixelRatio(ratio);
        image_.fill(QApplication::palette().color(QPalette::Button));
    }
    if (subject_.device || subject_.group) painter_->DrawGraph(image_, subject_);
    QPainter(this).drawImage(0, 0, image_);
}

}  // namespace thermodesk
