#include "lineprobe/app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using lineprobe::CommandLineStop;
using lineprobe::ConsoleOptions;
using lineprobe::ParseCommandLine;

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
    EXPECT_EQ(options.rateIndex, 6);
    EXPECT_FALSE(options.rts);
    EXPECT_TRUE(options.dtr);
    EXPECT_FALSE(options.search);
    EXPECT_TRUE(options.test);

    const auto all = ParseCommandLine(Arguments({"--port=/dev/ttyS0", "--rate=57600", "--rts", "--search"}));
    ASSERT_TRUE(std::holds_alternative<ConsoleOptions>(all));
    EXPECT_EQ(std::get<ConsoleOptions>(all).rateIndex, 9);
    EXPECT_TRUE(std::get<ConsoleOptions>(all).rts);
    EXPECT_TRUE(std::get<ConsoleOptions>(all).search);
}

TEST(LineProbeCommandLine, BadCommandLinesStopWithAUsageError) {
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
        ASSERT_TRUE(std::holds_alternative<CommandLineStop>(parsed))
            << Arguments(arguments).join(' ').toStdString();
        EXPECT_EQ(std::get<CommandLineStop>(parsed).exitCode, 2);
        EXPECT_FALSE(std::get<CommandLineStop>(parsed).message.empty());
    }
}

TEST(LineProbeCommandLine, HelpIsNotAnError) {
    const auto parsed = ParseCommandLine(Arguments({"--help"}));
    ASSERT_TRUE(std::holds_alternative<CommandLineStop>(parsed));
    EXPECT_EQ(std::get<CommandLineStop>(parsed).exitCode, 0);
    EXPECT_NE(std::get<CommandLineStop>(parsed).message.find("--port"), std::string::npos);
}

}  // namespace
