#pragma once
// The device tree as the console keeps it: groups at the top, their work zones below them and the
// zones' heating sections below those, each node with its live text, image index and expansion. The
// tree's order is the plant's order on disk (Devices.set); the kernel's lists keep their own order.
// Every node has a handle that the kernel finds its object by (CDevice/CGroup TreeNode).
// Threads: the user-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "thermodesk/kernel/DevicesFile.h"
#include "thermodesk/model/CDevice.h"
#include "thermodesk/model/CGroup.h"
#include "thermodesk/model/TreeNode.h"

namespace thermodesk {

enum TreeLevel : int { kGroupLevel = 0, kWorkZoneLevel = 1, kSectionLevel = 2 };

struct TreeItem {
    TreeNodeHandle handle = kNoTreeNode;
    std::shared_ptr<CGroup> group;    // a group node's group
    std::shared_ptr<CDevice> device;  // a work zone's or heating section's device
    TreeItem* parent = nullptr;
    std::vector<std::unique_ptr<TreeItem>> children;
    bool expanded = false;
    std::string text;
    int image = -1;  // none until the first refresh

    int Level() const { return parent ? parent->Level() + 1 : kGroupLevel; }
};

class DeviceTree final {
  public:
    DeviceTree() = default;
    DeviceTree(const DeviceTree&) = delete;
    DeviceTree& operator=(const DeviceTree&) = delete;

    // One node per group in order, then per device: a work zone under its group's node, a section
    // under its zone's node; expanded as the objects say; no images yet.
    void Build(const std::vector<std::shared_ptr<CGroup>>& groups,
               const std::vector<std::shared_ptr<CDevice>>& devices);
    void Clear();

    TreeItem& AppendGroup(const std::shared_ptr<CGroup>& group);
    TreeItem& AppendDevice(TreeItem& parent, const std::shared_ptr<CDevice>& device);
    // The node and everything below it; the objects keep their handles (which then find nothing).
    void Remove(TreeItem& item);
    // One place up or down among its siblings; false when it is already first or last.
    bool MoveUp(TreeItem& item);
    bool MoveDown(TreeItem& item);

    TreeItem* Find(TreeNodeHandle handle) const;
    const std::vector<std::unique_ptr<TreeItem>>& Roots() const { return roots_; }
    TreeItem* First() const { return roots_.empty() ? nullptr : roots_.front().get(); }
    int GroupCount() const { return static_cast<int>(roots_.size()); }

    // The order Devices.set is written in; each object first takes its node's expansion.
    TreeOrder Order() const;

    // Changes with every build, add, removal and move, so that a view knows when to rebuild.
    std::uint64_t Revision() const { return revision_; }

  private:
    TreeItem& Adopt(std::vector<std::unique_ptr<TreeItem>>& siblings, TreeItem* parent,
                    std::unique_ptr<TreeItem> item);
    std::vector<std::unique_ptr<TreeItem>>& SiblingsOf(const TreeItem& item);
    void Forget(const TreeItem& item);

    std::vector<std::unique_ptr<TreeItem>> roots_;
    std::unordered_map<TreeNodeHandle, TreeItem*> byHandle_;
    TreeNodeHandle nextHandle_ = 1;
    std::uint64_t revision_ = 0;
};

}  // namespace thermodesk
