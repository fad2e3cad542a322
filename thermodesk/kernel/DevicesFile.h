#pragma once
// The plant file Devices.set: sections Group<g>, Group<g>_Device<d> (work zones) and
// Group<g>_Device<d>_Heater<h> (heating sections), numbered from 0 without gaps; the first missing
// number ends its level. Saving keeps the file read at start as Devices.bak, once.
// Threads: the user-interface thread (load at start, save after changes and at close).

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/ReplaceFile.h"
#include "common/time/Clock.h"
#include "thermodesk/log/ErrorLog.h"
#include "thermodesk/model/CDevice.h"
#include "thermodesk/model/CGroup.h"
#include "thermodesk/model/CSequence.h"

namespace thermodesk {

inline constexpr char kDevicesFileName[] = "Devices.set";
inline constexpr char kDevicesBackupName[] = "Devices.bak";
inline constexpr char kDevicesNotSavedText[] = "Devices.set не сохранён";
inline constexpr char kDevicesSavedAgainText[] = "Devices.set снова сохраняется";

// Why the start ends when Devices.set cannot be read: its path and the system's reason.
std::string PlantUnreadableText(const std::filesystem::path& file, std::string_view reason);

struct LoadedPlant {
    std::vector<std::shared_ptr<CGroup>> groups;
    // Work zones each followed by its sections, in file order.
    std::vector<std::shared_ptr<CDevice>> devices;
    bool interrupted = false;  // the load was called off: nothing above
    // The file is there but cannot be read (no permission, an I/O error, not a regular file): the
    // system's reason; nothing above, and nothing may ever be saved over the file.
    std::string unreadable;
};

// Groups and devices of the file, linked to each other (a group's Devices, a zone's Sections). A file
// that does not exist gives one group with its defaults and no device; one that exists but cannot be
// read gives nothing but the reason. `clock` dates the protocols.
// The file is parsed once, so the time grows with its size. Once `interrupt` is set (by a signal
// handler, say) the load stops within a work zone and returns nothing, never half a plant.
LoadedPlant LoadDevices(const std::filesystem::path& file, ErrorLog& log,
                        const timekeeping::WallClock& clock = timekeeping::SystemWall(),
                        const std::atomic<bool>* interrupt = nullptr);

// The order in which the plant is written: the console's tree order.
struct TreeOrder {
    struct Zone {
        std::shared_ptr<CDevice> device;
        std::vector<std::shared_ptr<CDevice>> sections;
    };
    struct Group {
        std::shared_ptr<CGroup> group;
        std::vector<Zone> zones;
    };
    std::vector<Group> groups;
};

// The order of the model's own lists: groups, each group's work zones, each zone's sections.
TreeOrder ModelOrder(const CSequence<std::shared_ptr<CGroup>>& groups);

// Writes the file in `order` (Expanded flags as the objects hold them). The first save keeps the
// existing file as Devices.bak; an existing Devices.bak is never replaced. The new file replaces the
// old one only once it is complete and synced; a failure leaves the old file and carries the reason.
files::WriteResult SaveDevices(const std::filesystem::path& file, const TreeOrder& order);

}  // namespace thermodesk
