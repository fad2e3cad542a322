#pragma once
// What the tree's right-click menu offers for the selected node, and what the tree's keys do.
// Threads: the user-interface thread.

#include <string>

#include "thermodesk/console/tree/DeviceTree.h"

namespace thermodesk {

inline constexpr char kAddGroupCaption[] = "Добавить группу";
inline constexpr char kAddDeviceCaption[] = "Добавить устройство";
inline constexpr char kAddWorkZoneCaption[] = "Добавить рабочую зону";
inline constexpr char kAddSectionCaption[] = "Добавить нагревательную секцию";
inline constexpr char kEditCaption[] = "Изменить";
inline constexpr char kDeleteCaption[] = "Удалить";
inline constexpr char kDisableDeviceCaption[] = "Отключить устройство";
inline constexpr char kEnableDeviceCaption[] = "Включить устройство";
inline constexpr char kMoveUpCaption[] = "Переместить вверх";
inline constexpr char kMoveDownCaption[] = "Переместить вниз";

struct TreeMenuView {
    std::string addDeviceCaption = kAddDeviceCaption;
    bool addDeviceEnabled = false;
    bool editEnabled = false;
    bool deleteEnabled = false;
    bool switchVisible = false;
    std::string switchCaption = kDisableDeviceCaption;
};

// `dialogs`: the device and group dialogs exist (editing needs them).
TreeMenuView TreeMenuFor(const TreeItem* selected, int groupCount, bool dialogs);

enum class TreeKeyAction { None, Delete, EditGroup, EditDevice };
inline constexpr int kDeleteKey = 46;
inline constexpr int kEnterKey = 13;

// Delete on a group (while more than one exists) or a work zone; Enter on either opens its dialog.
// Heating sections are served by the menu only.
TreeKeyAction TreeKeyFor(int key, const TreeItem* selected, int groupCount);

// The menu opens only on a node's text: strictly between its left and right edges.
inline bool PointerOnText(int x, int textLeft, int textRight) {
    return x > textLeft && x < textRight;
}

}  // namespace thermodesk
