/*
 * Checks the command-line list and records modes by running them on string streams. List and
 * Records capture the exit code and both outputs in a ModeRun, and Data builds paths into the test
 * data folder. The records tests cover time bounds and read failures. The list tests cover
 * ordering, subfolders, detail and operation masks, and errors, including a folder the process may
 * not read.
 */
#include "trendscope/cli/ExportModes.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/TestSupport.h"
#include "tests/trendscope/support/ProtocolText.h"

namespace {

using namespace trendscope;
using testing_support::TempDir;
using testing_support::WriteFileBytes;
using trendscope_test::DataDir;

std::string Data(const std::string& name) {
    return std::string(DataDir()) + "/" + name;
}

struct ModeRun {
    int code;
    std::string out;
    std::string err;
};

ModeRun List(const ListOptions& options) {
    std::ostringstream out, err;
    // Both streams are local, so each run's output starts empty and no run sees another's text.
    const int code = RunListMode(options, out, err);
    return {code, out.str(), err.str()};
}

ModeRun Records(const RecordsOptions& options) {
    std::ostringstream out, err;
    const int code = RunRecordsMode(options, out, err);
    return {code, out.str(), err.str()};
}

TEST(ExportModes, RecordsOfAThermoDeskProtocol) {
    const ModeRun work = Records({Data("1010-2013-03-05-14-07-09.csv")});
    EXPECT_EQ(work.code, kExitOk);
    // Each record is one line: date and time, a tab, then the working value.
    EXPECT_EQ(work.out,
              "05.03.2013 14:07:09\t500.0625\n05.03.2013 14:07:19\t123.45678\n05.03.2013 14:07:29\t1000.5\n");
    // With both extra option flags set, the first line reads 0, tab, 0, and the values 100 and
    // 12.3 appear in the output.
    const ModeRun aux = Records({Data("1010-2013-03-05-14-07-09.csv"), true, true});
    EXPECT_EQ(aux.out.substr(0, 4), "0\t0\n");
    EXPECT_NE(aux.out.find("\t100\n"), std::string::npos);
    EXPECT_NE(aux.out.find("\t12.3\n"), std::string::npos);
}

TEST(ExportModes, AnUnreadableFolderIsSaidWithTheSystemsReasonInRussian) {
    TempDir dir;
    const std::filesystem::path folder = dir / "closed";
    std::filesystem::create_directory(folder);
    // With only the execute bit left, the folder's entries cannot be listed, so listing fails with
    // EACCES.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_exec);
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);  // the folder above stays open
    // The lambda reports back through an int: 0 only when both the exit code and the ending of the
    // message match.
    const int said = testing_support::RunWithoutPrivilege([&] {
        const ModeRun run = List({folder.string()});
        return run.code == kExitBadInput && run.err.ends_with(": доступ запрещён (EACCES)\n") ? 0 : 1;
    });
    EXPECT_EQ(said, 0);
    // Owner rights are restored so that the temporary folder can be removed.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

TEST(ExportModes, RecordsFromAndTo) {
    RecordsOptions options{Data("1010-2013-03-05-14-07-09.csv")};
    options.From = ParseRecordsBound("05.03.2013 14:07:10", false);
    // To is inclusive: the record at exactly 14:07:29 is kept, while From at 14:07:10 drops the
    // one at 14:07:09.
    options.To = ParseRecordsBound("2013-03-05T14:07:29", false);
    EXPECT_EQ(Records(options).out, "05.03.2013 14:07:19\t123.45678\n05.03.2013 14:07:29\t1000.5\n");
    // A bare ISO date means midnight of that day, and with the second argument true a plain number
    // such as 0.5 is accepted.
    EXPECT_EQ(ParseRecordsBound("2013-03-05", false), ParseRecordsBound("05.03.2013 00:00", false));
    EXPECT_EQ(ParseRecordsBound("0.5", true), 0.5);
    // Each of these is rejected: empty text, a word, an hour without minutes, an ISO time with a
    // zone suffix, and a day the month does not have.
    for (const char* bad : {"", "завтра", "05.03.2013 14", "2013-03-05T14:07:09Z", "31.02.2013"})
        EXPECT_FALSE(ParseRecordsBound(bad, false)) << bad;
}

TEST(ExportModes, RecordsFailures) {
    const ModeRun missing = Records({"/nonexistent/p.csv"});
    EXPECT_EQ(missing.code, kExitBadInput);
    EXPECT_NE(missing.err.find("не удалось открыть"), std::string::npos);
    const ModeRun empty = Records({Data("header-only.xls")});
    EXPECT_EQ(empty.code, kExitBadInput);
    EXPECT_NE(empty.err.find("нет записей"), std::string::npos);
    const ModeRun broken = Records({Data("truncated.xls")});
    EXPECT_EQ(broken.code, kExitBadInput);
    EXPECT_NE(broken.err.find("truncated.xls"), std::string::npos);
    // A read that fails part way writes nothing to the output stream.
    EXPECT_TRUE(broken.out.empty());
}

TEST(ExportModes, ListNewestFirstWithFilterAndCleanColumns) {
    TempDir dir;
    trendscope_test::HeaderTexts texts;
    // The tab inside the detail must not reach the output, where it would split a column; it comes
    // out as a blank.
    texts.detail = "Вал\t12";
    WriteFileBytes(dir / "a.csv", trendscope_test::ThermoDeskHeader(texts));
    texts.detail = "Ось";
    texts.start = "06.03.2013 / 08:00:00";
    std::filesystem::create_directory(dir / "sub");
    // b.csv lies in a subfolder and starts a day later, so it must be found and listed first.
    WriteFileBytes(dir / "sub" / "b.csv", trendscope_test::ThermoDeskHeader(texts));
    ListOptions options;
    options.Folder = dir.Path().string();
    ModeRun run = List(options);
    EXPECT_EQ(run.code, kExitOk);
    EXPECT_EQ(
        run.out,
        "06.03.2013 / 08:00:00\tПечь 1 : Зона 1\tОсь\n05.03.2013 / 14:07:09\tПечь 1 : Зона 1\tВал 12\n");
    // The mask is trimmed, matched without regard to case, and * acts as a wildcard.
    options.DetailMask = " вал* ";
    EXPECT_EQ(List(options).out, "05.03.2013 / 14:07:09\tПечь 1 : Зона 1\tВал 12\n");
    // Masks combine with AND by default, so an operation mask that matches nothing empties the
    // list; FilterOr lets either mask match instead.
    options.OperationMask = "Отпуск";
    EXPECT_EQ(List(options).out, "");
    options.FilterOr = true;
    EXPECT_EQ(List(options).out, "05.03.2013 / 14:07:09\tПечь 1 : Зона 1\tВал 12\n");
    options = {};
    options.Folder = dir.Path().string();
    // Without subfolders, only a.csv in the top folder is listed.
    options.BrowseSubFolders = false;
    EXPECT_EQ(List(options).out, "05.03.2013 / 14:07:09\tПечь 1 : Зона 1\tВал 12\n");
}

TEST(ExportModes, ListFailures) {
    ListOptions options;
    options.Folder = "/nonexistent/folder";
    const ModeRun missing = List(options);
    EXPECT_EQ(missing.code, kExitBadInput);
    EXPECT_NE(missing.err.find("нет такой папки"), std::string::npos);
    options.Folder = Data("1010-2013-03-05-14-07-09.csv");
    // A file given where a folder is expected is also bad input.
    EXPECT_EQ(List(options).code, kExitBadInput);
    TempDir dir;
    std::filesystem::copy_file(Data("wrong-sheet.xls"), dir / "wrong-sheet.xls");
    options.Folder = dir.Path().string();
    // One workbook without the expected sheet stops the whole listing with a bad-input exit.
    const ModeRun stopped = List(options);
    EXPECT_EQ(stopped.code, kExitBadInput);
    EXPECT_NE(stopped.err.find("нет листа"), std::string::npos);
}

}  // namespace
