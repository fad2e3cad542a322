/*
 * Draws the tree's 20x16 icons, a status glyph with a colour swatch in its top right corner, and
 * caches each distinct picture by status and swatch so repeated requests return the same QIcon.
 */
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
    // Shrinking by one pixel keeps the outline on columns 14 to 19 and rows 1 to 6, inside the
    // image and over the fill's edge.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    return image;
}

std::vector<QIcon> TreeIconList::Icons(const std::vector<TreeIcon>& icons) {
    std::vector<QIcon> list;
    list.reserve(icons.size());
    for (const TreeIcon& icon : icons) {
        // A group's empty swatch is kept apart from every colour (0x00BBGGRR fits in 32 bits).
        const std::pair key{icon.status, icon.swatch ? std::int64_t{*icon.swatch} : std::int64_t{-1} << 40};
        auto drawn = drawn_.find(key);
        // Drawn only the first time a key is seen; later lists reuse the stored icon and its cache
        // key.
        if (drawn == drawn_.end())
            drawn = drawn_.emplace(key, QIcon(QPixmap::fromImage(TreeIconImage(icon)))).first;
        list.push_back(drawn->second);
    }
    return list;
}

}  // namespace thermodesk
