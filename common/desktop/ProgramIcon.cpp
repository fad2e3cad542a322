/*
 * Builds an icon from whichever resource PNG sizes exist, and falls back to the theme icon of the
 * same name when none do.
 */
#include "common/desktop/ProgramIcon.h"

#include <QFile>

namespace desktop {

QIcon ProgramIcon(const QString& name) {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral(":/icons/%1/%2.png").arg(size).arg(name);
        if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
    }
    // The icon stays null only when no size was found among the resources.
    return icon.isNull() ? QIcon::fromTheme(name) : icon;
}

}  // namespace desktop
