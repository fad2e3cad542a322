/*
 * Maps the settings file's port and rate to what the port takes and back. Numbers 1..20 become
 * COMn and any other number falls back to COM1; text that is not a number passes through
 * unchanged.
 */
#include "thermodesk/link/PortSettings.h"

#include <array>

#include "common/text/Numbers.h"

namespace thermodesk {
namespace {

constexpr std::array<std::uint32_t, 10> kRates = {1200,  2400,  4800,  9600,  14400,
                                                  19200, 38400, 56000, 57600, 115200};

bool IsComName(std::string_view name) {
    return name.size() > 3 && name.substr(0, 3) == "COM" && text::ParseInteger(name.substr(3)).has_value();
}

}  // namespace

std::string PortNameFromIni(std::string_view commPort) {
    const std::string_view value = text::Trim(commPort);
    if (value.empty()) return "COM1";
    const auto number = text::ParseInteger(value);
    if (!number) return std::string(value);
    if (*number >= 1 && *number <= 20) return "COM" + std::to_string(*number);
    return "COM1";
}

std::string PortNameToIni(std::string_view deviceName) {
    // Only "COM" followed by text that parses as an integer is stripped; any other name is written
    // back whole.
    if (IsComName(deviceName)) return std::string(deviceName.substr(3));
    return std::string(deviceName);
}

std::uint32_t BaudRateFromIni(long long iniValue) {
    // Takes an exact match only: 19200 gives 19200, while 19000 gives 1200.
    for (const std::uint32_t rate : kRates) {
        if (rate == iniValue) return rate;
    }
    return 1200;
}

}  // namespace thermodesk
