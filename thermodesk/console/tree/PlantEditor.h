#pragma once
// The tree menu's plant editing: add a group, add a work zone or heating section with their defaults,
// delete with its question, enable or disable a device, move a node among its siblings, and save the
// plant in the tree's order.
// Threads: the user-interface thread; the polling thread may be using the objects being unlinked (the
// kernel's lists lock themselves and objects live on while anyone holds them).

#include <optional>
#include <string>

#include "common/time/Clock.h"
#include "thermodesk/console/tree/DeviceTree.h"
#include "thermodesk/kernel/CKernel.h"

namespace thermodesk {

inline constexpr char kDeleteQuestionCaption[] = "Подтверждение";
inline constexpr char kNewWorkZoneCaption[] = "Рабочая зона (%T)";
inline constexpr char kNewSectionCaption[] = "Нагревательная секция (%T)";
inline constexpr std::uint8_t kNewWorkZoneAddress = 0x10;
inline constexpr std::int32_t kNewDeviceColor = 255;

class PlantEditor final {
  public:
    // `clock` dates the protocols of devices added here.
    PlantEditor(CKernel& kernel, DeviceTree& tree, const timekeeping::WallClock& clock)
        : kernel_(kernel), tree_(tree), clock_(clock) {}

    // A group with its defaults, last in the kernel's list and the tree.
    TreeItem& AddGroup();
    // A work zone under a selected group, a section under a selected work zone; nothing under a section.
    TreeItem* AddDevice(TreeItem& selected);
    // The question to ask before deleting the node.
    static std::string DeleteQuestion(const TreeItem& item);
    // Removes the node with its subtree, then unlinks its objects from the kernel.
    void Delete(TreeItem& item);
    // Inverts a device's enabled flag; its program and step counts become 0. Nothing for a group.
    void Switch(const TreeItem& item);
    bool MoveUp(TreeItem& item) { return tree_.MoveUp(item); }
    bool MoveDown(TreeItem& item) { return tree_.MoveDown(item); }

    // Devices.set in the tree's order.
    bool Save() { return kernel_.SaveDevices(tree_.Order()); }

  private:
    CKernel& kernel_;
    DeviceTree& tree_;
    const timekeeping::WallClock& clock_;
};

}  // namespace thermodesk
