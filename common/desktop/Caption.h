#pragma once
// The main windows' caption: "<title> - версия a.b.c.d".

#include <QString>

namespace desktop {

QString VersionCaption(const QString& title);

}  // namespace desktop
