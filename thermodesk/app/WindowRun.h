#pragma once
// `thermodesk` with windows: one instance per executable path (a second start brings the running
// window forward and ends with 0), the main window over the kernel, the logind sleep notices, and an
// orderly close on SIGINT or SIGTERM (without the question).
// Threads: runs the Qt event loop on the calling (main) thread; a QApplication must exist.

#include <QString>
#include <functional>

namespace thermodesk {

class TMainForm;

struct WindowOptions {
    // --ini FILE; empty: found by the suite's rule (see SettingsPlace.h). Devices.set and error.log
    // lie beside it.
    QString settingsFile;
    bool startInTray = false;  // "/t"
    // Called once the window exists, before it is shown (benchmarks watch its first paint).
    std::function<void(TMainForm&)> created;
};

// Exit codes (ExitCodes.h): 0 after the window closed or when another instance was woken, 1 when the
// settings file is missing (and could not be made), 3 when Devices.set cannot be read.
int RunWindow(const WindowOptions& options);

}  // namespace thermodesk
