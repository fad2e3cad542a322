#pragma once
// RebuildTreeIcons: the tree's image list, one 20x16 picture per group and device in kernel order:
// the left 20 columns of its status glyph and a 6x6 swatch at (14, 1) with a black outline, filled
// with the device's colour (a group's is empty).
// Threads: the user-interface thread.

#include <QIcon>
#include <QImage>
#include <map>
#include <utility>
#include <vector>

#include "thermodesk/console/tree/TreeRefresh.h"

namespace thermodesk {

QImage TreeIconImage(const TreeIcon& icon);

// Draws each distinct picture once: a line of a thousand devices changes a few icons at a time, and an
// icon that is handed out again keeps its cacheKey, so the tree can skip the items it did not change.
class TreeIconList {
  public:
    std::vector<QIcon> Icons(const std::vector<TreeIcon>& icons);

  private:
    std::map<std::pair<int, std::int64_t>, QIcon> drawn_;
};

}  // namespace thermodesk
