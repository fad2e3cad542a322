#include "thermodesk/ui/tree/TreeIconImages.h"

#include <QPainter>
#include <QPixmap>

#include "thermodesk/ui/look/Glyphs.h"
#include "thermodesk/ui/look/Look.h"

namespace thermodesk {

QImage TreeIconImage(const TreeIcon& icon) {
    QImage image(20, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(0, 0, look::StatusGlyph(icon.status));
    const QRect swatch(14, 1, 6, 6);  // (14, 1) to (20, 7), right and bottom edges excluded
    if (icon.swatch) painter.fillRect(swatch, look::FromBgr(*icon.swatch));
    painter.setPen(Qt::black);
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    return image;
}

std::vector<QIcon> TreeIconList(const std::vector<TreeIcon>& icons) {
    std::vector<QIcon> list;
    list.reserve(icons.size());
    for (const TreeIcon& icon : icons) list.emplace_back(QPixmap::fromImage(TreeIconImage(icon)));
    return list;
}

}  // namespace thermodesk
