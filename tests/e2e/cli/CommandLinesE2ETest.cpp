// The command lines of the programs agree: --help on stdout with exit 0, --version, unknown arguments
// refused with exit 2, and one language per program (the one of its messages).

#include <gtest/gtest.h>

#include "common/version/Version.h"
#include "tests/e2e/thermodesk/ChildProcess.h"
#include "tests/e2e/thermodesk/E2EFiles.h"
#include "tests/support/TestSupport.h"

namespace {

enum class Language { Russian, English };

struct Program {
    const char* name;
    Language language;
    std::vector<std::string> usualArguments;  // a sound command line, before an extra argument is added
};

// Each entry runs every CommandLines test once; the name generator on the instantiation names each
// run after its program.
const Program kPrograms[] = {
    {"thermodesk", Language::Russian, {"--headless", "--ini", "none.ini"}},
    {"lineprobe", Language::Russian, {"--port", "/dev/null", "--rate", "19200", "--search"}},
    {"trendscope", Language::Russian, {"--list", "."}},
    {"plantsim", Language::English, {"--link", "line", "--status-interval", "0"}},
};

bool HasCyrillic(const std::string& text) {
    // Every Cyrillic letter of the basic block starts with the UTF-8 lead byte 0xD0 or 0xD1.
    return text.find('\xD0') != std::string::npos || text.find('\xD1') != std::string::npos;
}

class CommandLines : public ::testing::TestWithParam<Program> {
  protected:
    // Starts the built program by its full path, with the given arguments after the name, in the
    // test's temporary folder, and waits until it ends.
    e2e::ProgramRun Run(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{e2e::BinDir() + "/" + GetParam().name};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return e2e::RunToEnd(argv, dir.Path());
    }

    // A Russian program must print Cyrillic and none of the listed English words; an English
    // program must print no Cyrillic at all.
    void ExpectLanguage(const std::string& text) {
        if (GetParam().language == Language::Russian) {
            EXPECT_TRUE(HasCyrillic(text)) << text;
            for (const char* english : {"Usage", "Options", "Arguments", "Unknown", "Missing"}) {
                EXPECT_EQ(text.find(english), std::string::npos) << english << " in: " << text;
            }
        } else {
            EXPECT_FALSE(HasCyrillic(text)) << text;
        }
    }

    // gtest builds a new fixture for each test, so each run gets a fresh, empty working folder.
    testing_support::TempDir dir;
};

TEST_P(CommandLines, HelpGoesToStandardOutputWithExitZero) {
    const auto run = Run({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("--version"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
    ExpectLanguage(run.out);
    // rfind with position 0 only tests whether the output begins with the usage line.
    if (GetParam().language == Language::Russian) {
        // Called by its full path, it names itself as a user types it.
        EXPECT_EQ(run.out.rfind("Использование: " + std::string(GetParam().name) + " [параметры]", 0), 0u)
            << run.out;
    }
}

TEST_P(CommandLines, VersionIsTheProgramsNameAndTheSuitesVersion) {
    const auto run = Run({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // The whole output must match, trailing newline included, and nothing else may be printed.
    EXPECT_EQ(run.out, std::string(GetParam().name) + " " + version::FileVersion() + "\n");
}

TEST_P(CommandLines, UnknownOptionsAndExtraArgumentsAreRefusedWithExitTwo) {
    // Two bad command lines are tried: an unknown option on its own, and the program's usual
    // arguments followed by one unexpected word. Each must exit with 2 and write a non-empty error
    // in the program's language.
    std::vector<std::string> extra = GetParam().usualArguments;
    extra.push_back("extra");
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--no-such-option"}, extra}) {
        const auto run = Run(arguments);
        // The last argument shows which of the two command lines failed.
        EXPECT_EQ(run.exitCode, 2) << arguments.back();
        EXPECT_NE(run.err, "") << arguments.back();
        ExpectLanguage(run.err);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, CommandLines, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

// consoleUse is the start of the console command that the error message must suggest.
struct WindowProgram {
    const char* name;
    const char* consoleUse;
};

class WithoutDisplay : public ::testing::TestWithParam<WindowProgram> {};

TEST_P(WithoutDisplay, AWindowProgramSaysHowToRunInTheConsoleInsteadOfAborting) {
    testing_support::TempDir dir;
    // env -u removes the variables through which Qt could find a display before it starts the
    // program.
    const auto run = e2e::RunToEnd({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                                    "QT_QPA_PLATFORM", e2e::BinDir() + "/" + GetParam().name},
                                   dir.Path());
    EXPECT_EQ(run.exitCode, 2);
    // The message must begin with this phrase and also name the console command.
    EXPECT_EQ(run.err.rfind("Нет дисплея для окна", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(std::string("Без окна: ") + GetParam().consoleUse), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(EveryWindowProgram, WithoutDisplay,
                         ::testing::Values(WindowProgram{"thermodesk", "thermodesk --headless"},
                                           WindowProgram{"lineprobe", "lineprobe --port"},
                                           WindowProgram{"trendscope", "trendscope --list"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
