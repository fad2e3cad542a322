#pragma once
// RebuildTreeIcons: the tree's image list, one 20x16 picture per group and device in kernel order:
// the left 20 columns of its status glyph and a 6x6 swatch at (14, 1) with a black outline, filled
// with the device's colour (a group's is empty).
// Threads: the user-interface thread.

#include <QIcon>
#include <QImage>
#include <vector>

#include "thermodesk/console/tree/TreeRefresh.h"

namespace thermodesk {

QImage TreeIconImage(const TreeIcon& icon);
std::vector<QIcon> TreeIconList(const std::vector<TreeIcon>& icons);

}  // namespace thermodesk
