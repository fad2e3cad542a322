#pragma once
// A program's own icon from its resources (":/icons/<size>/<name>.png", the packaged PNGs that each
// program's window library carries), so that it shows from the build tree too; the installed theme's
// icon of that name when the resources are not linked in. Threads: the user-interface thread.

#include <QIcon>
#include <QString>

namespace desktop {

QIcon ProgramIcon(const QString& name);

}  // namespace desktop
