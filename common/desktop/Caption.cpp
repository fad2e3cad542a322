/*
 * Builds a window caption by appending " - версия " and the program's file version to the given
 * title.
 */
#include "common/desktop/Caption.h"

#include "common/version/Version.h"

namespace desktop {

QString VersionCaption(const QString& title) {
    return title + QStringLiteral(" - версия ") + QString::fromStdString(version::FileVersion());
}

}  // namespace desktop
