#pragma once
// The live state of a device as the controller reports it; also the unit of the graph histories.

#include <cstdint>

namespace thermodesk {

inline constexpr std::uint8_t kPhaseWaiting = 0x00;
inline constexpr std::uint8_t kPhaseHeating = 0x20;
inline constexpr std::uint8_t kPhaseCooling = 0x30;
inline constexpr std::uint8_t kPhaseHold = 0x40;

struct CState {
    float Temperature = 0;        // measured temperature, °C
    std::uint32_t PhaseTime = 0;  // time on the current phase, 1/16 s; only the low 24 bits are used
    std::uint8_t Program = 0;
    std::uint8_t Step = 0;
    std::uint8_t Phase = 0;  // kPhase... or any other value (no named phase)
    std::uint8_t Error = 0;  // 0 = none
    float Temperature2 = 0;  // set point of a work zone, protective temperature of a heating section

    friend bool operator==(const CState&, const CState&) = default;
};

}  // namespace thermodesk
