#pragma once
// Groups and devices made by hand for the console tests, with the live state a controller would report.

#include <memory>

#include "thermodesk/model/CDevice.h"
#include "thermodesk/model/CGroup.h"

namespace console_testing {

inline std::shared_ptr<thermodesk::CDevice> AddZone(const std::shared_ptr<thermodesk::CGroup>& group) {
    auto zone = thermodesk::CDevice::MakeWorkZone(group);
    group->Devices().Append(zone);
    return zone;
}

inline std::shared_ptr<thermodesk::CDevice> AddSection(const std::shared_ptr<thermodesk::CDevice>& zone) {
    auto section = thermodesk::CDevice::MakeSection(zone);
    zone->Sections().Append(section);
    return section;
}

// Answering (credit 3) with this live state.
inline void Answer(thermodesk::CDevice& device, float temperature,
                   std::uint8_t phase = thermodesk::kPhaseWaiting, std::uint8_t error = 0,
                   std::uint8_t program = 0, std::uint8_t step = 0) {
    thermodesk::CState state;
    state.Temperature = temperature;
    state.Phase = phase;
    state.Error = error;
    state.Program = program;
    state.Step = step;
    device.SetState(state);
    device.SetLinkCredit(3);
}

inline void Silence(thermodesk::CDevice& device) {
    device.SetState({});
    device.SetLinkCredit(0);
}

}  // namespace console_testing
