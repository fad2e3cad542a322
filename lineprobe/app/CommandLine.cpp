#include "lineprobe/app/CommandLine.h"

#include <QCommandLineParser>

#include "common/text/Numbers.h"
#include "lineprobe/core/RateTable.h"

namespace lineprobe {
namespace {

std::string RateList() {
    std::string list;
    for (const RateEntry& rate : kRateTable) list += (list.empty() ? "" : ", ") + std::string(rate.text);
    return list;
}

}  // namespace

std::variant<ConsoleOptions, CommandLineStop> ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Finds the controllers that answer on a serial line and measures their answer rate.\n"
                       "Without arguments the window opens."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Serial device, e.g. /dev/ttyUSB0."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption rate(QStringLiteral("rate"),
                                  QString::fromStdString("Speed in bit/s: " + RateList() + "."),
                                  QStringLiteral("N"));
    const QCommandLineOption rts(QStringLiteral("rts"), QStringLiteral("Raise RTS."));
    const QCommandLineOption dtr(QStringLiteral("dtr"), QStringLiteral("Raise DTR."));
    const QCommandLineOption search(QStringLiteral("search"),
                                    QStringLiteral("Search the addresses 0x00..0x7F."));
    const QCommandLineOption test(
        QStringLiteral("test"), QStringLiteral("Search, then exchange 100 times with every address found."));
    parser.addOptions({help, port, rate, rts, dtr, search, test});

    if (!parser.parse(arguments)) return CommandLineStop{kExitUsage, parser.errorText().toStdString()};
    if (parser.isSet(help)) return CommandLineStop{kExitDone, parser.helpText().toStdString()};
    if (!parser.positionalArguments().isEmpty()) {
        return CommandLineStop{kExitUsage,
                               "Unexpected argument: " + parser.positionalArguments().first().toStdString()};
    }
    if (!parser.isSet(port) || parser.value(port).isEmpty())
        return CommandLineStop{kExitUsage, "--port PATH is required."};
    const auto bitsPerSecond = text::ParseInteger(parser.value(rate).toStdString());
    const int rateIndex = bitsPerSecond ? RateIndexForBitsPerSecond(*bitsPerSecond) : 0;
    if (rateIndex == 0)
        return CommandLineStop{kExitUsage, "--rate N is required, N one of " + RateList() + "."};

    ConsoleOptions options;
    options.port = parser.value(port).toStdString();
    options.rateIndex = rateIndex;
    options.rts = parser.isSet(rts);
    options.dtr = parser.isSet(dtr);
    options.search = parser.isSet(search);
    options.test = parser.isSet(test);
    return options;
}

}  // namespace lineprobe
