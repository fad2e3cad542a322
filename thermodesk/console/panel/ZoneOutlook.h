#pragma once
// What the selected work zone is doing now, beside the status panel's fields: the set point of the
// running step, the time left in a soak, the time to reach the set point while heating or cooling and
// the clock time the program should end, worked out from the cached steps of the running program.
// Threads: the user-interface thread; reads the cache the polling thread fills.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/time/Clock.h"
#include "thermodesk/model/StepRecord.h"
#include "thermodesk/state/CState.h"

namespace thermodesk {

class CDevice;

// Shown while a step the value depends on is not cached yet, or too old to trust.
inline constexpr char kOutlookPending[] = "- - -";

struct ZoneOutlookView {
    std::string setpoint;              // "Уставка"
    std::string left;                  // "Осталось": soak only
    std::string reach;                 // "До уставки": heating or cooling only
    std::string end;                   // "Окончание": clock time of the program's end
    std::optional<int> setpointValue;  // °C, for the trend's set point line

    friend bool operator==(const ZoneOutlookView&, const ZoneOutlookView&) = default;
};

struct OutlookFacts {
    CState state;
    std::uint8_t holdUnit = 2;
    std::uint8_t speedUnit = 2;
    // The running step first, then those after it up to the device's step count; nullopt where the
    // cache holds no fresh record.
    std::vector<std::optional<StepRecord>> steps;
    timekeeping::LocalDateTime now;
};

// Empty texts when no program runs or a value cannot be known (the "units" hold or rate unit, a
// rate of 0, a phase without a name).
ZoneOutlookView ZoneOutlookFor(const OutlookFacts& facts);

// The facts of a work zone that answers; nullopt for a heating section or a silent device.
std::optional<OutlookFacts> GatherOutlookFacts(const CDevice& device, std::uint32_t nowMs,
                                               int validitySeconds, const timekeeping::LocalDateTime& now);

}  // namespace thermodesk
