#pragma once
// How ThermoDesk reaches its plant (settings key Protocol).

#include <cstdint>

namespace thermodesk {

enum class ProtocolKind : std::uint8_t {
    Dorvi = 0,     // direct command protocol on the serial line ("dorvi")
    TavirOpc = 1,  // register protocol on the serial line ("taviropc")
    Opc = 2,       // through an OPC DA server ("opc")
};

}  // namespace thermodesk
