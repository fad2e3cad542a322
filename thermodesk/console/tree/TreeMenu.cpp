/*
 * Turns the selected node's level, its device's enabled flag and the group count into menu states
 * and key actions, without changing the tree. Every rule is chosen by Level().
 */
#include "thermodesk/console/tree/TreeMenu.h"

namespace thermodesk {

TreeMenuView TreeMenuFor(const TreeItem* selected, int groupCount, bool dialogs) {
    TreeMenuView view;
    // With no selection every item stays disabled and the add caption stays generic.
    if (!selected) return view;
    view.editEnabled = dialogs;
    if (selected->device) {
        view.switchVisible = true;
        view.switchCaption = selected->device->Enabled.load() ? kDisableDeviceCaption : kEnableDeviceCaption;
    }
    switch (selected->Level()) {
        case kGroupLevel:
            // The last remaining group cannot be deleted.
            view.deleteEnabled = groupCount > 1;
            view.addDeviceEnabled = true;
            view.addDeviceCaption = kAddWorkZoneCaption;
            break;
        case kWorkZoneLevel:
            view.deleteEnabled = true;
            view.addDeviceEnabled = true;
            view.addDeviceCaption = kAddSectionCaption;
            break;
        default:
            view.deleteEnabled = true;
            view.addDeviceEnabled = false;
            // A section shows the section caption, but greyed out.
            view.addDeviceCaption = kAddSectionCaption;
            break;
    }
    return view;
}

TreeKeyAction TreeKeyFor(int key, const TreeItem* selected, int groupCount) {
    if (!selected) return TreeKeyAction::None;
    const int level = selected->Level();
    if (key == kDeleteKey) {
        if (level == kGroupLevel && groupCount > 1) return TreeKeyAction::Delete;
        // Delete and Enter on a section both fall through to None.
        if (level == kWorkZoneLevel) return TreeKeyAction::Delete;
    }
    if (key == kEnterKey) {
        if (level == kGroupLevel) return TreeKeyAction::EditGroup;
        if (level == kWorkZoneLevel) return TreeKeyAction::EditDevice;
    }
    return TreeKeyAction::None;
}

}  // namespace thermodesk
