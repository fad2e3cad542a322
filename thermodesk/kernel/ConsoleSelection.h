#pragma once
// What the polling thread needs to know of the console: the selected tree node, the selected program
// row and the visible rows of the step grid, so that the shown steps are re-read when they grow stale.
// Threads: called on the polling thread while the user-interface thread may change the selection;
// implementations keep these values in atomics (a stale answer only queues a few extra step reads).

#include "thermodesk/model/TreeNode.h"

namespace thermodesk {

class ConsoleSelection {
  public:
    virtual ~ConsoleSelection() = default;
    virtual TreeNodeHandle SelectedNode() const = 0;
    virtual int SelectedProgram() const = 0;
    virtual int FirstVisibleStep() const = 0;
    virtual int LastVisibleStep() const = 0;
};

// A console without windows (the headless mode, or windows not built yet).
class NothingSelected final : public ConsoleSelection {
  public:
    TreeNodeHandle SelectedNode() const override { return kNoTreeNode; }
    int SelectedProgram() const override { return 0; }
    int FirstVisibleStep() const override { return 0; }
    int LastVisibleStep() const override { return -1; }
};

}  // namespace thermodesk
