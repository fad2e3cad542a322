#pragma once
// A named set of work zones with its graph scale, protocol defaults and the record texts of the current
// process run. Owned through std::shared_ptr by the kernel's group list; its Devices list holds its work
// zones (which point back to it only weakly).
// Threads: every field is atomic or a LockedString; the lists lock themselves.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "thermodesk/model/CDevice.h"
#include "thermodesk/model/CSequence.h"
#include "thermodesk/model/LockedString.h"
#include "thermodesk/model/TreeNode.h"

namespace thermodesk {

inline constexpr char kDefaultGroupCaption[] = "Группа устройств";

class CGroup final {
  public:
    CGroup() = default;
    CGroup(const CGroup&) = delete;
    CGroup& operator=(const CGroup&) = delete;

    LockedString Caption{kDefaultGroupCaption};
    LockedString PrtclDir{kDefaultProtocolFolder};
    std::atomic<std::int32_t> PrtclPer{60};
    std::atomic<float> GraphMin{0.0f};
    std::atomic<float> GraphMax{1000.0f};
    std::atomic<std::int32_t> GraphSpd{60};
    std::atomic<std::int32_t> StatusIcon{0};
    std::atomic<bool> Expanded{false};
    std::atomic<TreeNodeHandle> TreeNode{kNoTreeNode};
    std::atomic<bool> Running{false};

    // Record texts of the current run (part, operation, performer, note).
    LockedString Detail;
    LockedString Operation;
    LockedString Person;
    LockedString Note;

    CSequence<std::shared_ptr<CDevice>>& Devices() { return devices_; }
    const CSequence<std::shared_ptr<CDevice>>& Devices() const { return devices_; }

  private:
    CSequence<std::shared_ptr<CDevice>> devices_;
};

}  // namespace thermodesk
