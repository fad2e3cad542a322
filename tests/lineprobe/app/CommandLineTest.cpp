/*
 * Tests ParseCommandLine, which returns either ConsoleOptions or a CommandLineStop. The cases
 * cover values given as a separate argument and in the --name=value form, and which flags come out
 * set. Bad command lines stop with exit code 2 and a non-empty message, while help and version
 * stop with 0. Some messages are pinned down word for word.
 */
#include "lineprobe/app/CommandLine.h"

#include <gtest/gtest.h>

#include "common/version/Version.h"

namespace {

using lineprobe::CommandLineStop;
using lineprobe::ConsoleOptions;
using lineprobe::ParseCommandLine;

// Puts the program name first, as it would be in argv, so the parser always sees the real
// arguments starting at index one.
QStringList Arguments(std::initializer_list<const char*> arguments) {
    QStringList list{QStringLiteral("lineprobe")};
    for (const char* argument : arguments) list << QString::fromUtf8(argument);
    return list;
}

TEST(LineProbeCommandLine, ReadsPortSpeedLevelsAndRuns) {
    const auto parsed =
        ParseCommandLine(Arguments({"--port", "/tmp/sim/ttyLINE", "--rate", "19200", "--dtr", "--test"}));
    ASSERT_TRUE(std::holds_alternative<ConsoleOptions>(parsed));
    const auto& options = std::get<ConsoleOptions>(parsed);
    EXPECT_EQ(options.port, "/tmp/sim/ttyLINE");
    // The option holds an index, not the speed. Here 19200 maps to 6, and 57600 in the next case
    // maps to 9.
    EXPECT_EQ(options.rateIndex, 6);
    EXPECT_FALSE(options.rts);
    EXPECT_TRUE(options.dtr);
    EXPECT_FALSE(options.search);
    EXPECT_TRUE(options.test);

    // The same options written as --name=value; rts and search, left unset above, are switched on
    // here.
    const auto all = ParseCommandLine(Arguments({"--port=/dev/ttyS0", "--rate=57600", "--rts", "--search"}));
    ASSERT_TRUE(std::holds_alternative<ConsoleOptions>(all));
    EXPECT_EQ(std::get<ConsoleOptions>(all).rateIndex, 9);
    EXPECT_TRUE(std::get<ConsoleOptions>(all).rts);
    EXPECT_TRUE(std::get<ConsoleOptions>(all).search);
}

TEST(LineProbeCommandLine, BadCommandLinesStopWithAUsageError) {
    // The cases are: no port, no rate, a speed that is not supported, a rate that is not a number,
    // a stray positional argument, an unknown option, and --port with no value after it.
    const std::initializer_list<const char*> cases[] = {
        {"--rate", "19200"},
        {"--port", "/dev/ttyS0"},
        {"--port", "/dev/ttyS0", "--rate", "115200"},
        {"--port", "/dev/ttyS0", "--rate", "fast"},
        {"--port", "/dev/ttyS0", "--rate", "19200", "extra"},
        {"--port", "/dev/ttyS0", "--rate", "19200", "--bogus"},
        {"--port"},
    };
    for (const auto& arguments : cases) {
        const auto parsed = ParseCommandLine(Arguments(arguments));
        // On failure, the streamed text shows the command line that was not rejected.
        ASSERT_TRUE(std::holds_alternative<CommandLineStop>(parsed))
            << Arguments(arguments).join(' ').toStdString();
        EXPECT_EQ(std::get<CommandLineStop>(parsed).exitCode, 2);
        EXPECT_FALSE(std::get<CommandLineStop>(parsed).message.empty());
    }
}

// A successful parse returns "(not stopped)", so the caller's equality check fails with a readable
// message. A wrong exit code fails as a non-fatal expectation, and the message is still compared.
std::string StopMessage(std::initializer_list<const char*> arguments, int exitCode) {
    const auto parsed = ParseCommandLine(Arguments(arguments));
    if (!std::holds_alternative<CommandLineStop>(parsed)) return "(not stopped)";
    EXPECT_EQ(std::get<CommandLineStop>(parsed).exitCode, exitCode);
    return std::get<CommandLineStop>(parsed).message;
}

TEST(LineProbeCommandLine, HelpAndVersionAreNotErrors) {
    const std::string help = StopMessage({"--help"}, 0);
    // Calling rfind with position 0 can only match at the start, so this is a starts-with check.
    EXPECT_EQ(help.rfind("Использование: lineprobe [параметры]\n", 0), 0u) << help;
    EXPECT_NE(help.find("--port <ПУТЬ>"), std::string::npos) << help;
    // If the English word "Options" appears anywhere, the help has mixed two languages.
    EXPECT_EQ(help.find("Options"), std::string::npos) << "one language: " << help;
    EXPECT_EQ(StopMessage({"--version"}, 0), "lineprobe " + version::FileVersion());
}

TEST(LineProbeCommandLine, UsageErrorsSayWhatIsWrongAndWhereTheHelpIs) {
    // Every usage error names what is wrong and ends with a line pointing to --help. The rate
    // error also lists each supported speed.
    EXPECT_EQ(
        StopMessage({"--port", "/dev/ttyS0", "--rate", "115200"}, 2),
        "Скорость 115200 не поддерживается; возможны: 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, "
        "57600 бит/с.\nСправка: lineprobe --help");
    EXPECT_EQ(StopMessage({"--rate", "19200"}, 2),
              "Не указан порт: --port ПУТЬ, например --port /dev/ttyUSB0.\nСправка: lineprobe --help");
    EXPECT_EQ(StopMessage({"--port", "/dev/ttyS0", "--rate", "19200", "foo"}, 2),
              "Лишний аргумент: foo\nСправка: lineprobe --help");
}

}  // namespace
