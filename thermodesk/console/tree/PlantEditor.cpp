/*
 * Creates and removes groups and devices in the kernel's lists and in the console tree together,
 * keeping the two in step. A new object gets fixed defaults here, then goes to the kernel and then
 * to the tree, which assigns its node handle. Deleting runs the other way: the tree node is
 * removed first, then its objects are unlinked from the kernel according to the node's level.
 */
#include "thermodesk/console/tree/PlantEditor.h"

namespace thermodesk {
namespace {

constexpr float kNewGraphMin = 0.0f;
constexpr float kNewGraphMax = 1000.0f;
constexpr std::int32_t kNewGraphSpeed = 60;
constexpr std::int32_t kNewProtocolPeriod = 60;

// The values every new device starts with, whichever its kind.
void SetNewDeviceDefaults(CDevice& device, std::uint32_t groupRate) {
    // The graph range 0 to 1000 and the speed 60 are the same values AddGroup gives a new group.
    device.Graph().SetGraphMin(kNewGraphMin);
    device.Graph().SetGraphMax(kNewGraphMax);
    device.Graph().SetDeviceRate(kNewGraphSpeed);
    device.Graph().SetGroupRate(groupRate);
    device.Color.store(kNewDeviceColor);
    device.Protocol().SetPrtclDir(kDefaultProtocolFolder);
    device.Protocol().SetPrtclPer(kNewProtocolPeriod);
    // Hold and speed units start at 2, the same default that OutlookFacts uses.
    device.HoldUnit.store(2);
    device.SpeedUnit.store(2);
    device.Unit.Set(kWorkZoneUnit);
    device.Enabled.store(true);
    device.LoggingEnabled.store(true);
    device.ShowTempDigits.store(true);
}

}  // namespace

TreeItem& PlantEditor::AddGroup() {
    auto group = std::make_shared<CGroup>();
    group->Caption.Set(kDefaultGroupCaption);
    group->Expanded.store(true);
    group->GraphMin.store(kNewGraphMin);
    group->GraphMax.store(kNewGraphMax);
    group->GraphSpd.store(kNewGraphSpeed);
    group->PrtclDir.Set(kDefaultProtocolFolder);
    group->PrtclPer.store(kNewProtocolPeriod);
    kernel_.AddGroup(group);
    TreeItem& node = tree_.AppendGroup(group);
    // AppendGroup leaves nodes collapsed; this node is opened to match the group's Expanded flag.
    node.expanded = true;
    return node;
}

TreeItem* PlantEditor::AddDevice(TreeItem& selected) {
    std::shared_ptr<CDevice> device;
    // The level comes from the node's depth. A group node gets a work zone at address 0x10, a work
    // zone node gets a section, and HeatSection and WorkZone are set as an opposite 0/1 pair in
    // each case.
    if (selected.Level() == kGroupLevel) {
        device = CDevice::MakeWorkZone(selected.group, clock_);
        SetNewDeviceDefaults(*device, static_cast<std::uint32_t>(selected.group->GraphSpd.load()));
        device->Caption.Set(kNewWorkZoneCaption);
        device->SetAddress(kNewWorkZoneAddress);
        device->SystemOPC.Set(kDefaultSystemOpc);
        device->HeatSection.store(0);
        device->WorkZone.store(1);
    } else if (selected.Level() == kWorkZoneLevel) {
        device = CDevice::MakeSection(selected.device);
        const auto group = selected.device->Group();
        // A zone whose group pointer is gone gives its new section a group rate of 0.
        SetNewDeviceDefaults(*device, group ? static_cast<std::uint32_t>(group->GraphSpd.load()) : 0);
        device->Caption.Set(kNewSectionCaption);
        device->HeatSection.store(1);
        device->WorkZone.store(0);
    } else {
        return nullptr;
    }
    kernel_.AddDevice(device);
    // The parent node is opened together with the new child.
    selected.expanded = true;
    return &tree_.AppendDevice(selected, device);
}

std::string PlantEditor::DeleteQuestion(const TreeItem& item) {
    switch (item.Level()) {
        case kGroupLevel:
            return "Вы действительно хотите удалить группу?";
        case kWorkZoneLevel:
            return "Вы действительно хотите удалить рабочую зону?";
        default:
            return "Вы действительно хотите удалить нагревательную секцию?";
    }
}

void PlantEditor::Delete(TreeItem& item) {
    const int level = item.Level();
    // Copies of the shared_ptrs are taken first, because Remove destroys the node and `item` with
    // it. The copies keep the objects alive for the kernel calls that follow.
    const auto group = item.group;
    const auto device = item.device;
    tree_.Remove(item);
    if (level == kGroupLevel) {
        kernel_.DeleteGroup(group);
    } else if (level == kWorkZoneLevel) {
        kernel_.DeleteWorkZone(device);
    } else {
        kernel_.DeleteSection(device);
    }
}

void PlantEditor::Switch(const TreeItem& item) {
    // Keyed by node handle; a group node, which has no device, does nothing.
    if (item.device) kernel_.ToggleDevice(item.handle);
}

}  // namespace thermodesk
