#pragma once
// The command line of thermodesk: --headless, --ini FILE, --status-interval SEC, --help, --version,
// and the "/t" of the window mode (start in the tray).

#include <QString>
#include <QStringList>
#include <optional>

namespace thermodesk {

struct CommandLine {
    bool headless = false;
    QString iniFile;         // empty: found by the settings-location rule
    int statusInterval = 3;  // seconds between status prints in the headless mode; 0: none
    bool startInTray = false;
    QString printOnly;  // --help or --version: print this, start nothing
};

// Nothing when the arguments are wrong; `error` then says why.
std::optional<CommandLine> ParseCommandLine(const QStringList& arguments, QString& error);

}  // namespace thermodesk
