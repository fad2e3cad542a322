#include "thermodesk/console/tree/TreeStatus.h"

#include "thermodesk/model/CGroup.h"

namespace thermodesk {

int DeviceStatus(const CDevice& device) {
    if (!device.Enabled.load()) return kStatusDisabled;
    if (!device.Answering()) return kStatusNoAnswer;
    const CState state = device.State();
    if (state.Error != 0) return kStatusError;
    return state.Phase == kPhaseWaiting ? kStatusIdle : kStatusRunning;
}

GroupState GroupStatus(const CGroup& group) {
    const auto zones = group.Devices().Snapshot();
    bool noAnswer = zones.empty();
    bool someAnswer = false;
    bool error = false;
    bool running = false;
    bool idle = false;
    for (const auto& zone : zones) {
        if (!zone->Answering()) {
            noAnswer = true;
            continue;
        }
        someAnswer = true;
        const CState state = zone->State();
        error = error || state.Error != 0;
        if (state.Phase == kPhaseWaiting) {
            idle = true;
        } else {
            running = true;
        }
    }
    GroupState result;
    result.running = running;
    if (running && idle) {
        result.status = kStatusMixed;
    } else if (running) {
        result.status = kStatusRunning;
    } else if (idle) {
        result.status = kStatusIdle;
    }
    if (error) result.status = kStatusError;
    if (noAnswer) result.status = someAnswer ? kStatusError : kStatusNoAnswer;
    return result;
}

}  // namespace thermodesk
