/*
 * Maps devices and groups to the tree's status codes from their last known state. A group's code
 * comes from one pass over its zones followed by a fixed precedence: mixed, running or idle first,
 * then error over those, then silence over everything.
 */
#include "thermodesk/console/tree/TreeStatus.h"

#include "thermodesk/model/CGroup.h"

namespace thermodesk {

int DeviceStatus(const CDevice& device) {
    if (!device.Enabled.load()) return kStatusDisabled;
    // Until its state has been read, nothing is known of it but that it answers an identify.
    const auto state = device.KnownState();
    if (!state) return kStatusNoAnswer;
    if (state->Error != 0) return kStatusError;
    // Any phase other than waiting counts as running.
    return state->Phase == kPhaseWaiting ? kStatusIdle : kStatusRunning;
}

ZonesSummary SummariseZones(const CGroup& group) {
    ZonesSummary zones;
    for (const auto& zone : group.Devices().Snapshot()) {
        ++zones.count;
        const auto state = zone->KnownState();
        if (!state) {
            zones.allAnswer = false;
            continue;
        }
        zones.someAnswer = true;
        zones.error = zones.error || state->Error != 0;
        if (state->Phase == kPhaseWaiting) {
            zones.idle = true;
        } else {
            zones.running = true;
        }
    }
    return zones;
}

GroupState GroupStatus(const CGroup& group) {
    const ZonesSummary zones = SummariseZones(group);
    const bool noAnswer = !zones.allAnswer || zones.count == 0;
    GroupState result;
    result.running = zones.running;
    if (zones.running && zones.idle) {
        result.status = kStatusMixed;
    } else if (zones.running) {
        result.status = kStatusRunning;
    } else if (zones.idle) {
        result.status = kStatusIdle;
    }
    if (zones.error) result.status = kStatusError;
    // Some zones answering and some not reads as error; no zone answering, or no zones at all,
    // reads as no answer. For example, 2 zones with one silent gives error.
    if (noAnswer) result.status = zones.someAnswer ? kStatusError : kStatusNoAnswer;
    return result;
}

}  // namespace thermodesk
