#pragma once
// ThermoDesk's exit codes, in both modes. The service unit keeps a restart from looping on the codes
// that only a person can mend (a bad command line, missing settings, an unreadable plant file).

namespace thermodesk {

enum ExitCode : int {
    kExitOk = 0,                 // ended in order (a signal, the window closed, another instance woken)
    kExitSettingsMissing = 1,    // the settings file is missing and could not be made
    kExitBadCommandLine = 2,     // a usage error, or no display for the window
    kExitPlantUnreadable = 3,    // Devices.set exists but cannot be read
    kExitTagFileUnwritable = 4,  // OPC mode: the tag file cannot be written
};

}  // namespace thermodesk
