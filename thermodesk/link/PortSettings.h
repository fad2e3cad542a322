#pragma once
// Conversions between the settings file and the port: the port number (or a device path) and the rate.

#include <cstdint>
#include <string>
#include <string_view>

namespace thermodesk {

// "" counts as "1"; 1..20 give "COM1".."COM20", any other number "COM1"; a value that is not a number
// (a device path such as /dev/ttyUSB0) is used as it stands.
std::string PortNameFromIni(std::string_view commPort);

// "COM7" -> "7"; a device path is written back unchanged.
std::string PortNameToIni(std::string_view deviceName);

// The rate of the table row whose number equals `iniValue`; any other value gives 1200.
std::uint32_t BaudRateFromIni(long long iniValue);

}  // namespace thermodesk
