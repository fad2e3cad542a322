#pragma once
// The tree's share of every view refresh: node texts, image indices and stored states, and the
// descriptions of the icons that RebuildTreeIcons draws.
// Threads: the user-interface thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "thermodesk/console/tree/DeviceTree.h"

namespace thermodesk {

// Every device from the last to the first, then every group likewise: state, node text and image
// (group i: i; device j: number of groups + j). A group also takes over its node's expansion and sets
// its running flag. True when a device's or group's state, or a group's expansion, changed.
bool RefreshTreeNodes(DeviceTree& tree, const std::vector<std::shared_ptr<CGroup>>& groups,
                      const std::vector<std::shared_ptr<CDevice>>& devices);

// One icon of the tree's image list: a status glyph and a 6x6 swatch, empty for a group.
struct TreeIcon {
    int status = 0;
    std::optional<std::int32_t> swatch;  // the device's colour, 0x00BBGGRR

    friend bool operator==(const TreeIcon&, const TreeIcon&) = default;
};

// The image list in kernel order: the groups' icons, then the devices'.
std::vector<TreeIcon> TreeIcons(const std::vector<std::shared_ptr<CGroup>>& groups,
                                const std::vector<std::shared_ptr<CDevice>>& devices);

}  // namespace thermodesk
