/*
 * Paints the window's small glyphs with QPainter into transparent premultiplied ARGB images.
 * Shared helpers draw a polygon outlined in a darker shade of its fill, and a warning triangle
 * whose exclamation mark scales with its box. Status glyphs and the warning picture are returned
 * as images; the rest are wrapped as icons through a pixmap.
 */
#include "thermodesk/ui/look/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace thermodesk::look {
namespace {

// Starts fully transparent, so whatever is not painted stays see-through.
QImage Transparent(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void Triangle(QPainter& painter, const QPolygonF& points, const QColor& fill) {
    // darker(160) divides the fill's brightness by 1.6 for the outline.
    painter.setPen(QPen(fill.darker(160), 1));
    painter.setBrush(fill);
    painter.drawPolygon(points);
}

// Apex at top centre, base along the bottom edge. The stroke is box.width()/9, so a 12-wide box
// gives 1.33 px. The bar runs from 38% to 70% of the height and the dot sits at 85%.
void WarningTriangle(QPainter& painter, const QRectF& box, const QColor& fill) {
    Triangle(painter, QPolygonF({QPointF(box.center().x(), box.top()), box.bottomRight(), box.bottomLeft()}),
             fill);
    painter.setPen(QPen(Qt::black, box.width() / 9.0));
    const double x = box.center().x();
    painter.drawLine(QPointF(x, box.top() + box.height() * 0.38), QPointF(x, box.top() + box.height() * 0.7));
    painter.drawPoint(QPointF(x, box.top() + box.height() * 0.85));
}

}  // namespace

// A status outside 0..5 returns the transparent canvas unchanged. Each shape stays within the left
// 14 columns, and the rest of the 32x16 canvas stays transparent.
QImage StatusGlyph(int status) {
    QImage image = Transparent(32, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1.5, 1.5, 12, 12);
    const QPolygonF play({QPointF(3, 2), QPointF(13, 7.5), QPointF(3, 13)});
    switch (status) {
        case 0:
            WarningTriangle(painter, box, QColor(160, 160, 160));
            break;
        case 1:
            WarningTriangle(painter, box, QColor(250, 210, 0));
            break;
        case 2:
            painter.setPen(QPen(QColor(120, 0, 0), 1));
            painter.setBrush(QColor(220, 30, 30));
            painter.drawEllipse(box);
            // A white square in the middle of the red disc.
            painter.fillRect(QRectF(5, 5, 5, 5), Qt::white);
            break;
        case 3:
            Triangle(painter, play, QColor(30, 170, 40));
            break;
        case 4:
            Triangle(painter, play, QColor(250, 200, 0));
            break;
        case 5:
            painter.setPen(QPen(QColor(210, 20, 20), 3, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(3, 3), QPointF(12, 12));
            painter.drawLine(QPointF(12, 3), QPointF(3, 12));
            break;
        default:
            break;
    }
    return image;
}

QIcon LockIcon(bool closed) {
    QImage image = Transparent(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 1.6));
    painter.setBrush(Qt::NoBrush);
    // The shackle: closed into the body, or swung open to the right.
    if (closed) {
        // Qt arc angles are in sixteenths of a degree, so 0 to 180*16 is the upper half from the
        // right side round to the left.
        painter.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
        painter.drawLine(QPointF(4.5, 6), QPointF(4.5, 8));
        painter.drawLine(QPointF(11.5, 6), QPointF(11.5, 8));
    } else {
        painter.drawArc(QRectF(8.5, 0.5, 7, 9), 0, 180 * 16);
        painter.drawLine(QPointF(15.5, 5), QPointF(15.5, 7));
    }
    painter.setPen(QPen(QColor(120, 80, 0), 1));
    // The body is drawn after the shackle and covers its lower ends; it is gold when locked and
    // grey when open.
    painter.setBrush(closed ? QColor(230, 180, 40) : QColor(200, 200, 200));
    painter.drawRoundedRect(QRectF(2.5, 7.5, 11, 8), 1.5, 1.5);
    return QIcon(QPixmap::fromImage(image));
}

QIcon StartIcon() {
    QImage image = Transparent(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Triangle(painter, QPolygonF({QPointF(4, 2), QPointF(14, 8), QPointF(4, 14)}), QColor(30, 170, 40));
    return QIcon(QPixmap::fromImage(image));
}

QIcon StopIcon() {
    QImage image = Transparent(16, 16);
    QPainter painter(&image);
    // Drawn without antialiasing, unlike the other glyphs.
    painter.setPen(QPen(QColor(120, 0, 0), 1));
    painter.setBrush(QColor(220, 30, 30));
    painter.drawRect(QRectF(3.5, 3.5, 9, 9));
    return QIcon(QPixmap::fromImage(image));
}

QImage WarningPicture(int size) {
    QImage image = Transparent(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // size - 2 leaves a 1 px margin all round, so size 32 gives a 30x30 triangle with 3.3 px
    // strokes.
    WarningTriangle(painter, QRectF(1, 1, size - 2, size - 2), QColor(250, 210, 0));
    return image;
}

QIcon ProgramIcon() {
    QImage image = Transparent(32, 32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A furnace: a brick body with a glowing door.
    painter.setPen(QPen(QColor(60, 40, 30), 1.5));
    painter.setBrush(QColor(150, 70, 40));
    painter.drawRoundedRect(QRectF(3, 4, 26, 25), 3, 3);
    // The pen set for the body also outlines the door and its brighter inner part.
    painter.setBrush(QColor(255, 150, 0));
    painter.drawRect(QRectF(9, 12, 14, 11));
    painter.setBrush(QColor(255, 230, 80));
    painter.drawRect(QRectF(12, 16, 8, 5));
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace thermodesk::look
