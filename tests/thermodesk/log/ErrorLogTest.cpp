/*
 * Tests the error log, which stamps each message with the injected clock's time and appends it as
 * one CR LF line to the file named at construction. With a fixed clock the expected lines are
 * exact. The tests cover the bytes written, where a relative name resolves, silent failure,
 * all-or-nothing lines and writes from several threads.
 */
#include "thermodesk/log/ErrorLog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

using testing_support::FixedWallClock;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

TEST(ErrorLog, LinesAreDatedCp1251WithCrLfInCallOrder) {
    TempDir dir;
    FixedWallClock clock;
    thermodesk::ErrorLog log(dir / "error.log", clock);
    log.WriteLog("Запуск приложения.");
    // The second line must carry the time of its own call, not the time of the first call.
    clock.now = {2013, 12, 31, 9, 5, 0, 0};
    log.WriteLog("Завершение работы.");
    // The expected messages are written as escaped single bytes, so the test checks the converted
    // bytes rather than the UTF-8 of the literals above.
    EXPECT_EQ(ReadFileBytes(dir / "error.log"),
              "05.03.2013 14:07:09 : \xC7\xE0\xEF\xF3\xF1\xEA \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xFF.\r\n"
              "31.12.2013 09:05:00 : \xC7\xE0\xE2\xE5\xF0\xF8\xE5\xED\xE8\xE5 \xF0\xE0\xE1\xEE\xF2\xFB.\r\n");
}

TEST(ErrorLog, DefaultFileIsInTheCurrentDirectoryAtCallTime) {
    TempDir dir;
    FixedWallClock clock;
    thermodesk::ErrorLog log("error.log", clock);
    // The directory changes after construction, so the relative name must be resolved at each
    // write for the file to land here.
    testing_support::CurrentDirGuard cwd(dir.Path());
    log.WriteLog("x");
    EXPECT_EQ(ReadFileBytes(dir / "error.log"), "05.03.2013 14:07:09 : x\r\n");
}

TEST(ErrorLog, UnwritableLogIsSilent) {
    TempDir dir;
    FixedWallClock clock;
    thermodesk::ErrorLog log(dir / "missing-folder" / "error.log", clock);
    // The parent folder is absent. The write must neither throw nor create it.
    EXPECT_NO_THROW(log.WriteLog("dropped"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing-folder"));
}

TEST(ErrorLog, ALineThatDoesNotFitOnTheDiskIsLeftOutWhole) {
    TempDir dir;
    FixedWallClock clock;
    thermodesk::ErrorLog log(dir / "error.log", clock);
    log.WriteLog("Запуск приложения.");
    const std::string before = ReadFileBytes(dir / "error.log");
    // Thirty bytes beyond the file's size fit the 22-byte time prefix but not the whole new line,
    // so a writer that wrote in pieces would leave a partial line behind.
    const int status = testing_support::RunWithFileSizeLimit(before.size() + 30, [&] {
        log.WriteLog("Ошибка записи в COM-порт.");
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFileBytes(dir / "error.log"), before);
    // Once the limit is gone the log writes again, and its line starts exactly where the earlier
    // text ended.
    log.WriteLog("Завершение работы.");
    EXPECT_EQ(ReadFileBytes(dir / "error.log").substr(before.size()),
              "05.03.2013 14:07:09 : \xC7\xE0\xE2\xE5\xF0\xF8\xE5\xED\xE8\xE5 \xF0\xE0\xE1\xEE\xF2\xFB.\r\n");
}

TEST(ErrorLog, ConcurrentCallsNeverInterleave) {
    TempDir dir;
    FixedWallClock clock;
    thermodesk::ErrorLog log(dir / "error.log", clock);
    std::vector<std::thread> writers;
    // Four threads each write 200 lines of 100 copies of their own letter. Any interleaving would
    // break a line's length or mix letters.
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i) log.WriteLog(std::string(100, static_cast<char>('a' + t)));
        });
    }
    for (auto& w : writers) w.join();
    const std::string all = ReadFileBytes(dir / "error.log");
    const std::string prefix = "05.03.2013 14:07:09 : ";
    std::size_t lines = 0;
    for (std::size_t at = 0; at < all.size();) {
        const auto end = all.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = all.substr(at, end - at);
        ASSERT_EQ(line.size(), prefix.size() + 100);
        // line.back() is the line's own letter, so a line mixing two writers fails here.
        EXPECT_EQ(line.substr(prefix.size()), std::string(100, line.back()));
        ++lines;
        at = end + 2;
    }
    EXPECT_EQ(lines, 800u);
}

}  // namespace
