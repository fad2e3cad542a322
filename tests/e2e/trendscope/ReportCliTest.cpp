// trendscope --report and --verify run as a script would run them, without a display: the PDF's pages
// and texts (read back with pdftotext), the JSON, the seal of each file, and the command-line errors.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "common/seal/ProtocolSeal.h"
#include "common/seal/Sha256.h"
#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"
#include "tests/support/TestSupport.h"
#include "tests/trendscope/support/ProtocolText.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;
using trendscope_test::Stamp;

// Wraps the text in single quotes for /bin/sh and turns each embedded quote into '\'' (close,
// escaped quote, reopen), so paths with spaces or Cyrillic letters reach the program as one word;
// for example it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string quoted = "'";
    for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The environment variable wins when it is set; otherwise the folder of the running test binary is
// read from the /proc/self/exe link, which exists only on Linux.
fs::path ProgramDir() {
    if (const char* dir = std::getenv("FURNACE_BIN_DIR")) return dir;
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// The exit code is -1 when the program did not exit normally (for example, it was killed by a
// signal); out and err hold everything the program wrote to stdout and stderr.
struct Result {
    int code;
    std::string out;
    std::string err;
};

class ReportCliTest : public ::testing::Test {
  protected:
    // Members are initialised in declaration order, so dir must stay first: archive, good and hot
    // are built from it.
    testing_support::TempDir dir;
    fs::path archive = dir / "протоколы";
    // The two protocol names differ only in the day, 5 and 6 March, which MakeArchive reads back
    // to pick each file's day.
    fs::path good = archive / "1010-2013-03-05-14-00-00.csv";
    fs::path hot = archive / "1010-2013-03-06-14-00-00.csv";

    // Unsets every display variable so the program cannot reach a display, sends stdin from
    // /dev/null so it cannot wait for input, and captures both streams in files inside dir. Those
    // files are overwritten on each call, so each Result must be read before the next Run.
    Result Run(const std::string& arguments) {
        const auto out = dir / "stdout.txt", err = dir / "stderr.txt";
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                    Quote((ProgramDir() / "trendscope").string()) + " " + arguments + " >" +
                                    Quote(out.string()) + " 2>" + Quote(err.string()) + " </dev/null";
        // std::system returns a wait status rather than the exit code, which WIFEXITED and
        // WEXITSTATUS unpack.
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(out), ReadFileBytes(err)};
    }

    // Heating to 850 and a soak of 10 rows a minute apart, sealed; the second run overshoots by 30 °C.
    void MakeArchive() {
        fs::create_directories(archive);
        for (const auto& [file, peak] : {std::pair{good, 852.0}, std::pair{hot, 880.0}}) {
            // The day comes from which file is being written, so the header start, the row stamps
            // and the seal all agree with the file name.
            const int day = file == good ? 5 : 6;
            trendscope_test::HeaderTexts texts;
            texts.start = text::Format("%02d.03.2013 / 14:00:00", day);
            std::string run = trendscope_test::ThermoDeskHeader(texts);
            // Heating rows for minutes 0 to 5 climb 600, 650, …, 850 against the setpoint 850.
            for (int m = 0; m <= 5; ++m)
                run += trendscope_test::ThermoDeskRow(Stamp{day, 3, 2013, 14, m, 0}, 600 + m * 50, 850, 0x20,
                                                      3, 1);
            // Soak rows for minutes 6 to 16 stay at 851, except minute 8, which carries the peak.
            // That is 852 for the good run, within both ±10 and ±5, and 880 for the hot run, 30
            // above the setpoint 850.
            for (int m = 6; m <= 16; ++m)
                run += trendscope_test::ThermoDeskRow(Stamp{day, 3, 2013, 14, m, 0}, m == 8 ? peak : 851, 850,
                                                      0x40, 3, 1);
            WriteFileBytes(file, run);
            // The settings sidecar is written in CP1251. The JSON test expects its one step back
            // as hold_s 600 and rate_programmed 50.
            WriteFileBytes(seal::SidecarPath(file),
                           text::Utf8ToCp1251(
                               "[Program]\r\nProgram=3\r\nStartStep=1\r\nDevice=Зона 1\r\nHeatSection=0\r\n"
                               "HoldUnit=2\r\nSpeedUnit=2\r\nPrtclPer=60\r\n[Step1]\r\nSetpoint=850\r\n"
                               "Hold=10\r\nRate=50.0\r\n"));
            // An ASSERT in a void helper only leaves MakeArchive; the failure is recorded, but the
            // calling test keeps running.
            ASSERT_TRUE(seal::SealProtocol(file, 17, seal::SealEnd::End, {2013, 3, day, 14, 17, 0, 0}));
        }
    }
};

TEST_F(ReportCliTest, OnePdfPagePerProtocolWithItsTextsVerdictAndSeal) {
    MakeArchive();
    const fs::path pdf = dir / "отчёт.pdf";
    // Passing --class 4 alone is expected to show up on the page as the band ±10 °C.
    const Result run = Run("--report " + Quote(good.string()) + " " + Quote(hot.string()) + " --pdf " +
                           Quote(pdf.string()) + " --class 4");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string pages = dir.Path().string() + "/pages.txt";
    // pdfinfo is piped through grep so that pages.txt keeps only the Pages: line; the next check
    // looks for the count 2 at the end of it.
    ASSERT_EQ(std::system(("pdfinfo " + Quote(pdf.string()) + " | grep '^Pages:' >" + Quote(pages)).c_str()),
              0);
    EXPECT_NE(ReadFileBytes(pages).find(" 2\n"), std::string::npos) << ReadFileBytes(pages);
    const std::string textFile = dir.Path().string() + "/pdf.txt";
    ASSERT_EQ(std::system(("pdftotext " + Quote(pdf.string()) + " " + Quote(textFile)).c_str()), 0);
    const std::string text = ReadFileBytes(textFile);
    const auto page2 = text.find("Лист 2 из 2");
    ASSERT_NE(page2, std::string::npos) << text;
    // pdftotext separates pages with a form feed, so the first page is everything before the first
    // \f.
    const std::string first = text.substr(0, text.find('\f'));
    for (const std::string& expected :
         {std::string("Отчёт о качестве процесса термообработки"), std::string("Печь 1"),
          std::string("Вал 12"), std::string("Закалка"), std::string("Иванов"),
          std::string("±10 °C (класс 4)"), std::string("ГОДЕН"), std::string("Оператор:"),
          std::string("Проверил:"), std::string("контрольная температура печи"), good.filename().string(),
          seal::Sha256Hex(ReadFileBytes(good)), std::string("MATCH"), std::string("Лист 1 из 2")}) {
        EXPECT_NE(first.find(expected), std::string::npos) << expected << "\n" << first;
    }
    // If no \f were present, find would return npos, npos + 1 wraps to 0, and the whole text would
    // be searched.
    const std::string second = text.substr(text.find('\f') + 1);
    EXPECT_NE(second.find("БРАК"), std::string::npos) << second;
    // The expected overshoot is 880 − 850 = 30, printed with one decimal place.
    EXPECT_NE(second.find("перегрев 30.0 °C"), std::string::npos) << second;
}

TEST_F(ReportCliTest, JsonForScriptsAndTheSealOfAChangedFile) {
    MakeArchive();
    // One extra CRLF appended after sealing changes the file's hash, so this file must read as
    // MISMATCH while the untouched one stays MATCH.
    WriteFileBytes(hot, ReadFileBytes(hot) + "\r\n");  // changed after sealing
    const Result run =
        Run("--report " + Quote(good.string()) + " " + Quote(hot.string()) + " --json --band 5");
    ASSERT_EQ(run.code, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["file"], good.string());
    EXPECT_EQ(json[0]["seal"], "MATCH");
    EXPECT_EQ(json[0]["verdict"], "PASS");
    EXPECT_EQ(json[0]["band"], 5.0);
    EXPECT_EQ(json[0]["start"], "05.03.2013 14:00:00");
    // The end is the stamp of the last row, minute 16.
    EXPECT_EQ(json[0]["end"], "05.03.2013 14:16:00");
    EXPECT_EQ(json[0]["steps"][0]["hold_s"], 600.0);
    EXPECT_EQ(json[0]["steps"][0]["rate_programmed"], 50.0);
    EXPECT_EQ(json[1]["seal"], "MISMATCH");
    EXPECT_EQ(json[1]["verdict"], "FAIL");
    // The first event falls at 14:08, the minute of the 880 peak.
    EXPECT_EQ(json[1]["events"][0]["time"], "06.03.2013 14:08:00");

    // Verifying the whole folder exits with 1 because one of the two files no longer matches its
    // seal.
    const Result verify = Run("--verify " + Quote(archive.string()));
    EXPECT_EQ(verify.code, 1);
    EXPECT_EQ(verify.out,
              "MATCH 1010-2013-03-05-14-00-00.csv\nMISMATCH 1010-2013-03-06-14-00-00.csv\n"
              "ledger: 2 lines, chain whole\n");
}

TEST_F(ReportCliTest, AFileThatCannotBeReadIsSaidAndTheOthersAreStillReported) {
    MakeArchive();
    // The missing file sits beside a readable one. The run must still report the readable one,
    // exit with 1 and name the missing file on stderr.
    const Result run =
        Run("--report " + Quote(good.string()) + " " + Quote((archive / "нет.csv").string()) + " --json");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(nlohmann::json::parse(run.out).size(), 1u);
    EXPECT_NE(run.err.find("нет.csv"), std::string::npos) << run.err;
}

TEST_F(ReportCliTest, CommandLineMistakesAreRefused) {
    // Each of these combinations must be refused with exit code 2, which sets it apart from the 1
    // of an unreadable file. This is why a.csv need not exist.
    for (const char* arguments :
         {"--report a.csv", "--report a.csv --json --band 5 --class 3", "--report a.csv --json --class 7",
          "--report a.csv --json --band 0", "--band 5 --list .", "--report a.csv --json --png x.png",
          "--verify . --json"}) {
        const Result run = Run(arguments);
        EXPECT_EQ(run.code, 2) << arguments << ": " << run.err;
    }
}

}  // namespace
