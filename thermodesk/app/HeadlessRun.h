#pragma once
// `thermodesk --headless`: the kernel without windows. Polls and writes the process protocols as the
// windowed program does (the logging timer every second; protocols end with the sleep marker when the
// computer suspends), prints the live status every few seconds, replaces a polling thread that stopped
// turning (30 s watchdog), and ends in order on SIGINT, SIGTERM or SIGHUP (a closed terminal or SSH
// session). The settings file is found by the rule of common/files/SettingsLocation.h; Devices.set and
// error.log stay in the current directory.
// Threads: runs the Qt event loop on the calling (main) thread.

#include <QString>

namespace thermodesk {

struct HeadlessOptions {
    QString iniFile;  // --ini FILE; empty: beside the executable, else the user's file
    int statusIntervalSeconds = 3;
};

// A signal while the plant is still loading ends the program at once, saving nothing.
// Exit codes (ExitCodes.h): 0 after a signal; when the kernel did not start, with the reason on stderr,
// 1 (the settings file is missing and could not be made), 3 (Devices.set cannot be read) or 4 (the OPC
// tag file cannot be written beside the settings file). A port that is missing or held by another
// program ends nothing: it is retried every 2 s, and the reason goes to stderr, error.log and the
// status header.
int RunHeadless(const HeadlessOptions& options);

}  // namespace thermodesk
