/*
 * Owns the tree's nodes through unique_ptr children under roots_, and keeps a handle map so that a
 * group or device can find its node again through its TreeNode. Adopt is the one place that
 * assigns handles, writes them back into the objects and registers them. Remove unregisters a
 * whole subtree before erasing it. Every structural change bumps revision_, and Order walks the
 * nodes to build the saved layout, copying each node's expansion back into its object as it goes.
 */
#include "thermodesk/console/tree/DeviceTree.h"

#include <algorithm>

namespace thermodesk {
namespace {

// Matches by address, not by content; returns end() when the item is not among these siblings.
auto PositionOf(std::vector<std::unique_ptr<TreeItem>>& siblings, const TreeItem& item) {
    return std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == &item; });
}

}  // namespace

void DeviceTree::Build(const std::vector<std::shared_ptr<CGroup>>& groups,
                       const std::vector<std::shared_ptr<CDevice>>& devices) {
    // The old handles are dropped, but nextHandle_ keeps counting, so a rebuilt node never reuses
    // a handle that an object may still hold.
    Clear();
    for (const auto& group : groups) AppendGroup(group).expanded = group->Expanded.load();
    for (const auto& device : devices) {
        TreeItem* parent = nullptr;
        // Parents are found through handles stored when their nodes were adopted, so groups are
        // appended first. A section listed in `devices` before its zone finds only a stale handle
        // and is left out.
        if (device->IsWorkZone()) {
            if (const auto group = device->Group()) parent = Find(group->TreeNode.load());
        } else if (const auto zone = device->Parent()) {
            parent = Find(zone->TreeNode.load());
        }
        // A parent that is not in the tree (or a section's zone that is not) leaves the device out.
        if (!parent || (parent->group != nullptr) != device->IsWorkZone()) continue;
        AppendDevice(*parent, device).expanded = device->Expanded.load();
    }
}

void DeviceTree::Clear() {
    roots_.clear();
    byHandle_.clear();
    ++revision_;
}

TreeItem& DeviceTree::AppendGroup(const std::shared_ptr<CGroup>& group) {
    auto item = std::make_unique<TreeItem>();
    item->group = group;
    item->text = group->Caption.Get();
    return Adopt(roots_, nullptr, std::move(item));
}

TreeItem& DeviceTree::AppendDevice(TreeItem& parent, const std::shared_ptr<CDevice>& device) {
    auto item = std::make_unique<TreeItem>();
    item->device = device;
    return Adopt(parent.children, &parent, std::move(item));
}

TreeItem& DeviceTree::Adopt(std::vector<std::unique_ptr<TreeItem>>& siblings, TreeItem* parent,
                            std::unique_ptr<TreeItem> item) {
    item->parent = parent;
    // Handles start at 1 and never repeat within this tree.
    item->handle = nextHandle_++;
    if (item->group) item->group->TreeNode.store(item->handle);
    if (item->device) item->device->TreeNode.store(item->handle);
    byHandle_[item->handle] = item.get();
    siblings.push_back(std::move(item));
    ++revision_;
    // The reference stays valid after later push_backs, because it points to the heap node rather
    // than to the vector slot.
    return *siblings.back();
}

std::vector<std::unique_ptr<TreeItem>>& DeviceTree::SiblingsOf(const TreeItem& item) {
    return item.parent ? item.parent->children : roots_;
}

void DeviceTree::Forget(const TreeItem& item) {
    // Only the map entries go here; the nodes themselves are destroyed when Remove erases the
    // owning unique_ptr.
    for (const auto& child : item.children) Forget(*child);
    byHandle_.erase(item.handle);
}

void DeviceTree::Remove(TreeItem& item) {
    auto& siblings = SiblingsOf(item);
    const auto at = PositionOf(siblings, item);
    if (at == siblings.end()) return;
    // Forget must run before erase, because erasing destroys the item and the children that Forget
    // walks.
    Forget(item);
    siblings.erase(at);
    ++revision_;
}

bool DeviceTree::MoveUp(TreeItem& item) {
    auto& siblings = SiblingsOf(item);
    const auto at = PositionOf(siblings, item);
    if (at == siblings.end() || at == siblings.begin()) return false;
    // Swapping the unique_ptrs moves whole subtrees; parent pointers and handles stay valid.
    std::iter_swap(at, at - 1);
    ++revision_;
    return true;
}

bool DeviceTree::MoveDown(TreeItem& item) {
    auto& siblings = SiblingsOf(item);
    const auto at = PositionOf(siblings, item);
    if (at == siblings.end() || at + 1 == siblings.end()) return false;
    std::iter_swap(at, at + 1);
    ++revision_;
    return true;
}

TreeItem* DeviceTree::Find(TreeNodeHandle handle) const {
    const auto found = byHandle_.find(handle);
    return found == byHandle_.end() ? nullptr : found->second;
}

TreeOrder DeviceTree::Order() const {
    TreeOrder order;
    for (const auto& groupItem : roots_) {
        // Although Order is const, it writes through the shared_ptrs: each group and work zone
        // takes its node's expansion. A section's expansion is not copied.
        groupItem->group->Expanded.store(groupItem->expanded);
        TreeOrder::Group group{groupItem->group, {}};
        for (const auto& zoneItem : groupItem->children) {
            zoneItem->device->Expanded.store(zoneItem->expanded);
            TreeOrder::Zone zone{zoneItem->device, {}};
            for (const auto& sectionItem : zoneItem->children) zone.sections.push_back(sectionItem->device);
            group.zones.push_back(std::move(zone));
        }
        order.groups.push_back(std::move(group));
    }
    return order;
}

}  // namespace thermodesk
