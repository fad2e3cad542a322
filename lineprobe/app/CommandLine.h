#pragma once
// The command line of the console mode, read with QCommandLineParser:
//   lineprobe --port PATH --rate N [--rts] [--dtr] [--search] [--test]
//   lineprobe --help | --version
// Russian like the program's messages; the parser's own texts are Russian once
// desktop::RussianCommandLineTexts is installed on the application. Any thread.

#include <QStringList>

#include <string>
#include <variant>

#include "lineprobe/core/ConsoleRun.h"

namespace lineprobe {

struct CommandLineStop {
    int exitCode = kExitUsage;
    std::string message;  // for stderr, or the help or version text for stdout when exitCode is 0
};

// `arguments` starts with the program name.
std::variant<ConsoleOptions, CommandLineStop> ParseCommandLine(const QStringList& arguments);

}  // namespace lineprobe
