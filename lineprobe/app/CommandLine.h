#pragma once
// The command line of the console mode, read with QCommandLineParser:
//   lineprobe --port PATH --rate N [--rts] [--dtr] [--search] [--test]
// Any thread; no application object needed.

#include <QStringList>

#include <string>
#include <variant>

#include "lineprobe/core/ConsoleRun.h"

namespace lineprobe {

struct CommandLineStop {
    int exitCode = kExitUsage;
    std::string message;  // for stderr, or the help text for stdout when exitCode is 0
};

// `arguments` starts with the program name.
std::variant<ConsoleOptions, CommandLineStop> ParseCommandLine(const QStringList& arguments);

}  // namespace lineprobe
