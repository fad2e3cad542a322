#pragma once
// The settings file that ThermoDesk writes for a user at the first start (see
// common/files/SettingsLocation.h): every key of section System with its meaning, set to values that
// suit a USB-RS485 adapter at 19200 bit/s with read-only operation. UTF-8 with "\n" line ends.

namespace thermodesk {

extern const char kDefaultSettingsText[];

}  // namespace thermodesk
