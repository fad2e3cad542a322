/*
 * Runs once per view refresh against the kernel's group and device lists, matching each object to
 * its tree node through its stored handle. Each object's computed status is swapped into its
 * StatusIcon, and the result tells the caller whether the icon list from TreeIcons has changed. A
 * node's image index is its object's position in that list.
 */
#include "thermodesk/console/tree/TreeRefresh.h"

#include "thermodesk/console/tree/TreeStatus.h"
#include "thermodesk/model/DeviceText.h"

namespace thermodesk {

bool RefreshTreeNodes(DeviceTree& tree, const std::vector<std::shared_ptr<CGroup>>& groups,
                      const std::vector<std::shared_ptr<CDevice>>& devices) {
    bool changed = false;
    const int groupCount = static_cast<int>(groups.size());
    // Image indices come from positions in `devices`, so this function and TreeIcons must see the
    // same lists in the same order.
    for (int j = static_cast<int>(devices.size()) - 1; j >= 0; --j) {
        CDevice& device = *devices[static_cast<std::size_t>(j)];
        const int status = DeviceStatus(device);
        if (TreeItem* node = tree.Find(device.TreeNode.load())) {
            node->text = FormatCaption(device);
            // For example, with 3 groups, device 0 uses image 3.
            node->image = groupCount + j;
        }
        // exchange stores the new status and returns the old one, so the comparison detects a
        // change with a single access.
        if (device.StatusIcon.exchange(status) != status) changed = true;
    }
    for (int i = groupCount - 1; i >= 0; --i) {
        CGroup& group = *groups[static_cast<std::size_t>(i)];
        const GroupState state = GroupStatus(group);
        group.Running.store(state.running);
        if (group.StatusIcon.exchange(state.status) != state.status) changed = true;
        TreeItem* node = tree.Find(group.TreeNode.load());
        if (!node) continue;
        node->text = group.Caption.Get();
        node->image = i;
        // Unlike devices, each group copies its node's expansion into itself here.
        if (group.Expanded.exchange(node->expanded) != node->expanded) changed = true;
    }
    return changed;
}

std::vector<TreeIcon> TreeIcons(const std::vector<std::shared_ptr<CGroup>>& groups,
                                const std::vector<std::shared_ptr<CDevice>>& devices) {
    std::vector<TreeIcon> icons;
    icons.reserve(groups.size() + devices.size());
    for (const auto& group : groups) icons.push_back({group->StatusIcon.load(), std::nullopt});
    for (const auto& device : devices) icons.push_back({device->StatusIcon.load(), device->Color.load()});
    return icons;
}

}  // namespace thermodesk
