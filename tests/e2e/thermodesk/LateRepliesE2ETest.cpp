// thermodesk --headless against plantsim on lines where replies come after the read time-out, in both
// serial protocols: a controller some of whose replies are read by the next request (plantsim's
// "behind", at 19200 and 115200 bit/s; every ninth for the register protocol, whose commands are
// sequences of eight reads) or come just after the time-out ("late", timed), and a settings file with
// ByteTime=0. The furnace heats at 650 °C all along: whatever comes late, no status line,
// tree caption or protocol row shows a value the controller did not send, and no protocol ends but by
// the controller falling silent.

#include <gtest/gtest.h>

#include <csignal>
#include <regex>

#include "tests/e2e/thermodesk/ChildProcess.h"
#include "tests/e2e/thermodesk/E2EFiles.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using e2e::BinDir;
using e2e::ChildProcess;
using e2e::ProtocolNames;
using e2e::ReadCp1251Lines;
using e2e::WriteCp1251;

constexpr int kHeaderLines = 13;
// The furnace starts at 650 °C and heats at 1 °C a minute: well within this for the whole test.
constexpr double kLowest = 650.0;
constexpr double kHighest = 652.0;
constexpr int kPrintsWhileLate = 12;

struct LateCase {
    const char* name;
    const char* lineProtocol;      // plantsim --protocol
    const char* settingsProtocol;  // Protocol= of the settings file
    const char* controller;        // plantsim --controller
    const char* address;           // the controller in plantsim commands and in the status lines
    int baud;
    int byteTime;              // ms
    const char* fault;         // switched on once the device is read; none: ByteTime=0 alone
    const char* device;        // the device section of Devices.set
    double secondTemperature;  // what the controller sends as the second temperature while it heats
};

std::ostream& operator<<(std::ostream& out, const LateCase& c) {
    return out << c.name;
}

constexpr char kDirectDevice[] = "[Group0_Device0]\nCaption=Зона %T %P %S %E\nAddress=16\n";
constexpr char kRegisterDevice[] = "[Group0_Device0]\nCaption=Зона %T %P %S %E\nAddress=32\nWorkZone=1\n";

const LateCase kCases[] = {
    {"direct_19200_behind", "dorvi", "dorvi", "0x10:temp=650,start=1/1", "0x10", 19200, 100, "behind:2",
     kDirectDevice, 0},
    {"direct_115200_behind", "dorvi", "dorvi", "0x10:temp=650,start=1/1", "0x10", 115200, 100, "behind:2",
     kDirectDevice, 0},
    {"direct_115200_late", "dorvi", "dorvi", "0x10:temp=650,start=1/1", "0x10", 115200, 100, "late:2",
     kDirectDevice, 0},
    {"direct_19200_bytetime0", "dorvi", "dorvi", "0x10:temp=650,start=1/1", "0x10", 19200, 0, nullptr,
     kDirectDevice, 0},
    {"register_19200_behind", "register", "taviropc", "0x20:temp=650,start=1/1", "0x20", 19200, 100,
     "behind:9", kRegisterDevice, 900},
    {"register_115200_behind", "register", "taviropc", "0x20:temp=650,start=1/1", "0x20", 115200, 100,
     "behind:9", kRegisterDevice, 900},
    {"register_115200_late", "register", "taviropc", "0x20:temp=650,start=1/1", "0x20", 115200, 100, "late:2",
     kRegisterDevice, 900},
    {"register_19200_bytetime0", "register", "taviropc", "0x20:temp=650,start=1/1", "0x20", 19200, 0, nullptr,
     kRegisterDevice, 900},
};

bool HeatingTemperature(const std::string& text) {
    const double t = std::stod(text);
    return t >= kLowest && t < kHighest;
}

// The caption "Зона %T %P %S %E" as the controller's values fill it, or with none of them.
bool GenuineCaption(const std::string& caption) {
    static const std::regex known(R"(^Зона (\d+\.\d) °С П01С1 НАГР\. НЕТ$)");
    std::smatch m;
    if (std::regex_match(caption, m, known)) return HeatingTemperature(m[1]);
    return caption == "Зона - - - - - - - - - - - -";
}

// A device's status line: no answer, identified without its state yet, or what the controller sends.
bool GenuineStatusLine(const std::string& line, bool& showsValues) {
    static const std::regex status(
        R"(^0x[0-9A-F]{2} зона    кредит=(\d) (.*) «(.*)»(?: протокол=\S+ строк=\d+)?$)");
    static const std::regex values(R"(^T=(\d+\.\d) °С программа=1 шаг=1 фаза=НАГРЕВ ошибка=00$)");
    std::smatch m;
    if (!std::regex_match(line, m, status) || !GenuineCaption(m[3])) return false;
    const bool answering = m[1] != "0";
    const std::string state = m[2];
    showsValues = false;
    if (state == "нет ответа") return !answering;
    if (state == "- - -") return answering;
    std::smatch v;
    showsValues = std::regex_match(state, v, values);
    return answering && showsValues && HeatingTemperature(v[1]);
}

double FixedPoint(const std::string& whole, const std::string& fraction) {
    return std::stoi(whole) + std::stoi(fraction) / 100000.0;
}

bool GenuineRow(const std::string& line, double secondTemperature) {
    static const std::regex row(
        R"re(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d ; (\d{4}),(\d{5}) ; (\d{4}),(\d{5});;" 01  01   НАГРЕВ   \d\d:[0-5]\d:[0-5]\d  ------"$)re");
    std::smatch m;
    if (!std::regex_match(line, m, row)) return false;
    const double t = FixedPoint(m[1], m[2]);
    return t >= kLowest && t < kHighest && FixedPoint(m[3], m[4]) == secondTemperature;
}

bool IsNoAnswerRow(const std::string& line) {
    static const std::regex noAnswer(
        R"re(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d;;;"  ------  --  -- НЕТ ОТВЕТА --------  ------"$)re");
    return std::regex_match(line, noAnswer);
}

class LateReplies : public ::testing::TestWithParam<LateCase> {
  protected:
    testing_support::TempDir dir;
    std::filesystem::path link = dir / "link";
    std::filesystem::path folder = dir / "протоколы";
    std::unique_ptr<ChildProcess> plantsim;
    std::unique_ptr<ChildProcess> thermodesk;
    int prints = 0;
    int printsWithValues = 0;

    void SetUp() override {
        const LateCase& c = GetParam();
        plantsim = std::make_unique<ChildProcess>(
            std::vector<std::string>{BinDir() + "/plantsim", "--link", link.string(), "--protocol",
                                     c.lineProtocol, "--status-interval", "0", "--controller", c.controller,
                                     "--program", std::string(c.address) + ":1:900/60/1", "--baud",
                                     std::to_string(c.baud),
                                     // "late": just after the read time-out
                                     "--late-ms", std::to_string(c.byteTime)},
            dir.Path(), dir / "plantsim.err");
        ASSERT_TRUE(
            plantsim->WaitForLine([](const std::string& l) { return l.rfind("ready ", 0) == 0; }, 10s));
        WriteCp1251(dir / "td.ini", "[System]\nCommPort=" + link.string() + "\nBaudRate=" +
                                        std::to_string(c.baud) + "\nByteTime=" + std::to_string(c.byteTime) +
                                        "\nAttempts=3\nValidity=10\nProtocol=" + c.settingsProtocol + "\n");
        WriteCp1251(dir / "Devices.set",
                    std::string("[Group0]\nCaption=Печь 1\nPrtclDir=./протоколы/\nPrtclPer=1\n") + c.device);
        thermodesk = std::make_unique<ChildProcess>(
            std::vector<std::string>{BinDir() + "/thermodesk", "--headless", "--ini",
                                     (dir / "td.ini").string(), "--status-interval", "1"},
            dir.Path(), dir / "thermodesk.err");
    }

    void Command(const std::string& line) {
        plantsim->WriteLine(line);
        ASSERT_TRUE(plantsim->WaitForLine([](const std::string& l) { return l == "ok"; }, 5s)) << line;
    }

    // Reads one status print and checks its device line; true when that line showed the controller's values.
    bool NextPrint() {
        const auto header =
            thermodesk->WaitForLine([](const std::string& l) { return l.rfind("[", 0) == 0; }, 10s);
        if (!header) {
            ADD_FAILURE() << "no status print";
            return false;
        }
        const auto line = thermodesk->ReadLine(5s);
        if (!line) {
            ADD_FAILURE() << "no device line after " << *header;
            return false;
        }
        ++prints;
        bool showsValues = false;
        EXPECT_TRUE(GenuineStatusLine(*line, showsValues)) << *line;
        printsWithValues += showsValues;
        return showsValues;
    }

    // Waits for a print with the controller's values, checking every print on the way.
    bool PrintWithValues(int limit) {
        for (int i = 0; i < limit; ++i) {
            if (NextPrint()) return true;
        }
        return false;
    }

    // Every protocol: a header whose caption is genuine, genuine rows, and no end but the no-answer
    // row, unless it was still open when the program was told to end.
    void CheckProtocols(const std::vector<std::string>& openAtTheEnd) {
        for (const auto& name : ProtocolNames(folder)) {
            const auto lines = ReadCp1251Lines(folder / name).lines;
            ASSERT_GT(lines.size(), static_cast<std::size_t>(kHeaderLines)) << name;
            const std::string device = lines[2];
            EXPECT_TRUE(
                device.rfind(";;;;\"Устройство: ", 0) == 0 && device.back() == '"' &&
                GenuineCaption(device.substr(std::string(";;;;\"Устройство: ").size(),
                                             device.size() - std::string(";;;;\"Устройство: ").size() - 1)))
                << name << ": " << device;
            for (std::size_t i = kHeaderLines; i < lines.size(); ++i) {
                const bool last = i + 1 == lines.size();
                EXPECT_TRUE(GenuineRow(lines[i], GetParam().secondTemperature) ||
                            (last && IsNoAnswerRow(lines[i])))
                    << name << ": " << lines[i];
            }
            const bool open = std::find(openAtTheEnd.begin(), openAtTheEnd.end(), name) != openAtTheEnd.end();
            EXPECT_TRUE(open || IsNoAnswerRow(lines.back()))
                << name << ": ended while the controller heated and answered: " << lines.back();
        }
    }

    std::vector<std::string> OpenProtocols() {
        std::vector<std::string> open;
        for (const auto& name : ProtocolNames(folder)) {
            if (e2e::HoldsOpen(thermodesk->Pid(), folder / name)) open.push_back(name);
        }
        return open;
    }
};

TEST_P(LateReplies, NothingShownOrRecordedIsAValueTheControllerDidNotSend) {
    const LateCase& c = GetParam();
    if (c.fault) {
        ASSERT_TRUE(PrintWithValues(20)) << "the controller was not read on a sound line";
        ASSERT_TRUE(e2e::WaitUntil([&] { return !OpenProtocols().empty(); }, 10s))
            << "no protocol of the run";
        Command(std::string("fault ") + c.address + " " + c.fault);
        for (int i = 0; i < kPrintsWhileLate; ++i) NextPrint();
        Command(std::string("fault ") + c.address + " none");
        ASSERT_TRUE(PrintWithValues(20)) << "the controller was not read again once the line was sound";
    } else {
        for (int i = 0; i < kPrintsWhileLate; ++i) NextPrint();
    }
    const std::vector<std::string> open = OpenProtocols();
    EXPECT_LE(open.size(), 1u);

    thermodesk->Signal(SIGTERM);
    EXPECT_EQ(thermodesk->WaitExit(15s).value_or(-1), 0);
    CheckProtocols(open);
    if (c.byteTime == 0) {
        EXPECT_NE(testing_support::ReadFileBytes(dir / "thermodesk.err")
                      .find("ответы опаздывают: увеличьте ByteTime"),
                  std::string::npos)
            << "the hint stays";
    }
    std::printf("%s: %d of %d prints showed the controller's values\n", c.name, printsWithValues, prints);
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, LateReplies, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
