// The trendscope executable's command-line modes, run as a script would run them.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"
#include "tests/trendscope/support/ProtocolText.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;
using trendscope_test::HeaderTexts;
using trendscope_test::Stamp;

std::string Quote(const std::string& s) {
    std::string quoted = "'";
    for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// FURNACE_BIN_DIR when set, else the folder of this test, where the build puts every program.
std::filesystem::path ProgramDir() {
    if (const char* dir = std::getenv("FURNACE_BIN_DIR")) return dir;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

struct Result {
    int code;
    std::string out;
    std::string err;
};

class TrendScopeCliTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path program = ProgramDir() / "trendscope";

    Result Run(const std::string& arguments, const std::filesystem::path& executable = {}) {
        const auto out = dir / "stdout.txt", err = dir / "stderr.txt";
        const std::string command = Quote((executable.empty() ? program : executable).string()) + " " +
                                    arguments + " >" + Quote(out.string()) + " 2>" + Quote(err.string()) +
                                    " </dev/null";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(out), ReadFileBytes(err)};
    }
    std::string Data(const std::string& name) const {
        return Quote(std::string(trendscope_test::DataDir()) + "/" + name);
    }

    void Archive() {
        const auto archive = dir / "archive";
        std::filesystem::create_directories(archive / "2013" / "03");
        HeaderTexts texts;
        texts.detail = "Вал 12";
        std::string run = trendscope_test::ThermoDeskHeader(texts);
        for (int i = 0; i < 3; ++i)
            run += trendscope_test::ThermoDeskRow(Stamp{5, 3, 2013, 14, 7, 9 + i * 10}, 500 + i, 20);
        WriteFileBytes(archive / "1010-2013-03-05-14-07-09.csv", run);
        texts.group = "Печь 2";
        texts.detail = "Ось";
        texts.operation = "Отпуск";
        texts.start = "07.03.2013 / 09:00:00";
        WriteFileBytes(archive / "2013" / "03" / "2010-2013-03-07-09-00-00.csv",
                       trendscope_test::ThermoDeskHeader(texts));
        WriteFileBytes(archive / "alarms-2013.csv", trendscope_test::ThermoDeskHeader(texts));
        WriteFileBytes(archive / "notes.doc", trendscope_test::ThermoDeskHeader(texts));
    }
};

TEST_F(TrendScopeCliTest, ListShowsTheArchiveNewestFirst) {
    Archive();
    const std::string archive = Quote((dir / "archive").string());
    const Result all = Run("--list " + archive);
    EXPECT_EQ(all.code, 0) << all.err;
    EXPECT_EQ(all.out,
              "07.03.2013 / 09:00:00\tПечь 2 : Зона 1\tОсь\n"
              "05.03.2013 / 14:07:09\tПечь 1 : Зона 1\tВал 12\n");
    EXPECT_EQ(Run("--list " + archive + " --no-subfolders").out,
              "05.03.2013 / 14:07:09\tПечь 1 : Зона 1\tВал 12\n");
    EXPECT_EQ(Run("--list " + archive + " --detail 'ВАЛ*'").out,
              "05.03.2013 / 14:07:09\tПечь 1 : Зона 1\tВал 12\n");
    EXPECT_EQ(Run("--list " + archive + " --detail 'вал*' --operation 'отп*'").out, "");
    EXPECT_EQ(Run("--list " + archive + " --detail 'вал*' --operation 'отп*' --or").out, all.out);
}

TEST_F(TrendScopeCliTest, RecordsExportTimesAndValues) {
    const Result work = Run("--records " + Data("1010-2013-03-05-14-07-09.csv"));
    EXPECT_EQ(work.code, 0) << work.err;
    EXPECT_EQ(work.out,
              "05.03.2013 14:07:09\t500.0625\n05.03.2013 14:07:19\t123.45678\n05.03.2013 14:07:29\t1000.5\n");
    const Result aux = Run("--records " + Data("1010-2013-03-05-14-07-09.csv") + " --aux --relative");
    EXPECT_EQ(aux.code, 0);
    ASSERT_EQ(aux.out.substr(0, 4), "0\t0\n");
    const Result workbook = Run("--records " + Data("furnace.xls"));
    EXPECT_EQ(workbook.out,
              "05.03.2013 14:07:09\t500.5\n05.03.2013 14:09:09\t612.25\n05.03.2013 14:10:09\t20\n");
    const Result text = Run("--records " + Data("old-layout.txt"));
    EXPECT_EQ(text.out,
              "01.02.2010 08:00:00\t650.5\n01.02.2010 08:01:00\t655\n01.02.2010 08:03:00\t660.25\n");
}

TEST_F(TrendScopeCliTest, BadInputEndsWithAMessage) {
    const Result missing = Run("--records " + Quote((dir / "none.csv").string()));
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos);
    const Result broken = Run("--records " + Data("truncated.xls"));
    EXPECT_EQ(broken.code, 1);
    EXPECT_NE(broken.err.find("truncated.xls"), std::string::npos);
    const Result folder = Run("--list " + Quote((dir / "none").string()));
    EXPECT_EQ(folder.code, 1);
    EXPECT_NE(folder.err.find("not a folder"), std::string::npos);
    const Result both = Run("--list . --records x.csv");
    EXPECT_EQ(both.code, 2);
    EXPECT_NE(both.err.find("exclude each other"), std::string::npos);
    EXPECT_EQ(Run("--records x.csv --or").code, 2);
    EXPECT_EQ(Run("--bogus").code, 2);
}

TEST_F(TrendScopeCliTest, WithoutAModeItPrintsItsUsage) {
    const Result usage = Run("");
    EXPECT_EQ(usage.code, 0);
    EXPECT_NE(usage.out.find("--list <DIR>"), std::string::npos);
    EXPECT_NE(usage.out.find("--records <FILE>"), std::string::npos);
}

TEST_F(TrendScopeCliTest, SettingsFileBesideTheProgramIsUsedWhenPresent) {
    Archive();
    const auto copy = dir / "bin" / "trendscope";
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(program, copy);
    const std::string archive = Quote((dir / "archive").string());
    EXPECT_EQ(Run("--list " + archive, copy).out.size(),
              Run("--list " + archive).out.size());                                  // no file: defaults
    WriteFileBytes(dir / "bin" / "trendscope.ini", "[System]\r\nSearchDeep=1\r\n");  // the group is on line 2
    const Result shallow = Run("--list " + archive, copy);
    EXPECT_EQ(shallow.code, 0);
    EXPECT_EQ(shallow.out, "");
}

}  // namespace
