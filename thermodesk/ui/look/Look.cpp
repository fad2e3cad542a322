#include "thermodesk/ui/look/Look.h"

#include <QApplication>

namespace thermodesk::look {

QColor FromBgr(std::int32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QFont UiFont(int points) {
    QFont font = QApplication::font();
    font.setPointSize(points);
    // Tahoma is narrow: a condensed face of the system font where one exists.
    font.setStretch(QFont::SemiCondensed);
    return font;
}

}  // namespace thermodesk::look
