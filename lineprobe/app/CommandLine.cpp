/*
 * Turns the console arguments into ConsoleOptions, or into a CommandLineStop that carries an exit
 * code and a message. Help and version stop with kExitDone. Every other stop goes through
 * UsageError with kExitUsage and a pointer to the help. The rate is accepted only when
 * RateIndexForBitsPerSecond maps it to a nonzero index of kRateTable.
 */
#include "lineprobe/app/CommandLine.h"

#include <QCommandLineParser>

#include "common/desktop/CommandLineTexts.h"
#include "common/text/Numbers.h"
#include "common/version/Version.h"
#include "lineprobe/core/RateTable.h"

namespace lineprobe {
namespace {

// The rate texts in table order, separated by commas, for the help text and the error messages.
std::string RateList() {
    std::string list;
    for (const RateEntry& rate : kRateTable) list += (list.empty() ? "" : ", ") + std::string(rate.text);
    return list;
}

// Every usage error keeps the default exit code kExitUsage and ends with a line that points to the
// help.
CommandLineStop UsageError(const std::string& message) {
    return CommandLineStop{kExitUsage, message + "\nСправка: lineprobe --help"};
}

}  // namespace

std::variant<ConsoleOptions, CommandLineStop> ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "ДОРВИ - Тест RS-232/485: находит регуляторы, отвечающие на линии, и измеряет долю их "
        "ответов.\nБез параметров открывается окно; с --port и --rate программа работает в консоли."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Показать эту справку."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Показать версию."));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral(
            "Последовательный порт, например /dev/ttyUSB0 (постоянное имя адаптера: /dev/serial/by-id/...)."),
        QStringLiteral("ПУТЬ"));
    const QCommandLineOption rate(QStringLiteral("rate"),
                                  QString::fromStdString("Скорость, бит/с: " + RateList() + "."),
                                  QStringLiteral("N"));
    const QCommandLineOption rts(QStringLiteral("rts"), QStringLiteral("Включить RTS."));
    const QCommandLineOption dtr(QStringLiteral("dtr"), QStringLiteral("Включить DTR."));
    const QCommandLineOption search(QStringLiteral("search"),
                                    QStringLiteral("Найти регуляторы: опросить адреса 0x00..0x7F."));
    const QCommandLineOption test(
        QStringLiteral("test"), QStringLiteral("Найти регуляторы и сделать с каждым найденным 100 обменов."));
    parser.addOptions({help, version, port, rate, rts, dtr, search, test});

    // parse, unlike process, neither prints nor exits on an error, so the error text comes back
    // here to be reworded in Russian.
    if (!parser.parse(arguments)) return UsageError(desktop::InRussian(parser.errorText()).toStdString());
    // Help is checked first and version second, so either one wins over a missing port or rate.
    if (parser.isSet(help)) {
        return CommandLineStop{kExitDone,
                               desktop::HelpInRussian(parser, QStringLiteral("lineprobe")).toStdString()};
    }
    if (parser.isSet(version)) return CommandLineStop{kExitDone, "lineprobe " + version::FileVersion()};
    if (!parser.positionalArguments().isEmpty()) {
        return UsageError("Лишний аргумент: " + parser.positionalArguments().first().toStdString());
    }
    // An option that is not set has an empty value, so this one check covers both a missing path
    // and an empty one.
    if (parser.value(port).isEmpty())
        return UsageError("Не указан порт: --port ПУТЬ, например --port /dev/ttyUSB0.");
    // An explicit but empty or non-numeric --rate passes this check and fails at ParseInteger
    // below.
    if (!parser.isSet(rate))
        return UsageError("Не указана скорость: --rate N, где N одно из: " + RateList() + ".");
    const std::string rateText = parser.value(rate).toStdString();
    const auto bitsPerSecond = text::ParseInteger(rateText);
    // Text that is not a number also maps to 0 here, so it gets the same message as an unsupported
    // rate.
    const int rateIndex = bitsPerSecond ? RateIndexForBitsPerSecond(*bitsPerSecond) : 0;
    if (rateIndex == 0) {
        return UsageError("Скорость " + rateText + " не поддерживается; возможны: " + RateList() + " бит/с.");
    }

    // --search and --test may both be set; fields not filled here keep their defaults, and
    // liveProgress is left for the caller to set.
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
