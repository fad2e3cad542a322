/*
 * A framed box filled with one colour that emits clicked on a left-button release inside it.
 */
#include "thermodesk/ui/dialogs/ColorSwatch.h"

#include <QMouseEvent>

namespace thermodesk::ui {

ColorSwatch::ColorSwatch(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    // Needed for the palette's Window colour, set in SetColor, to be painted.
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::SetColor(const QColor& color) {
    color_ = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged out of the box before release does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QFrame::mouseReleaseEvent(event);
}

}  // namespace thermodesk::ui
