#pragma once
// Plain value types of the simulated plant, shared by the model, the transports and the program.

#include <cstdint>

namespace plantsim {

enum class LineProtocol { Direct, Register };  // "dorvi", "register"

enum class FaultKind {
    None,
    Silent,
    EveryNth,
    BadChecksum,
    BadLength,
    Late,
    Behind,
    Echo,
    WrongType,
    WrongVersion
};

struct Fault {
    FaultKind kind = FaultKind::None;
    int n = 0;  // EveryNth: answer only every n-th request; Late, Behind: only every n-th reply (0, 1: all)
};

// One program step as an operator types it: set point °C, hold minutes, rate °C per minute (0: full power).
struct StepSpec {
    int setpoint;
    int holdMinutes;
    double ratePerMinute;
};

struct Identity {
    std::uint8_t type = 0;
    std::uint8_t version = 0;
};

// How a register controller puts temperatures into its 32-bit temperature words: raw words hold signed
// 1/16 °C in the low half, float words an IEEE-754 value. Mixed: work zones raw, heating sections float.
enum class TemperatureEncoding { Mixed, Raw, Float };

}  // namespace plantsim
