#pragma once
// The settings file of this run of ThermoDesk, by the suite's rule (common/files/SettingsLocation.h),
// the user's file made from the commented default at the first start. The file in use, or that it was
// just made, is said on stderr: with several places possible, the engineer must see which one counts.
// Threads: the main thread, at start-up.

#include <QString>

#include "common/files/SettingsLocation.h"

namespace thermodesk {

struct SettingsPlace {
    files::SettingsLocation location;
    bool usable = false;  // false: missing and not made; show files::SettingsMissingText(location.file)
};

// `iniFile`: the --ini of the command line, empty when not given.
SettingsPlace PrepareSettings(const QString& iniFile);

}  // namespace thermodesk
