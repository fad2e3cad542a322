// Process protocols written by thermodesk --headless against plantsim on a pseudo-terminal, in both
// serial protocols: the file of a run started at launch (name, header bytes, rows every PrtclPer
// seconds, closed without an end line), a second run in a new file, the no-answer row when the
// controller falls silent, and complete rows after a kill -9; each closed file sealed in the ledger
// with why it closed, and the files cut by the kill sealed as recovered at the next start; the running
// program written beside each work zone's protocol.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <regex>

#include "common/seal/Ledger.h"
#include "common/seal/ProtocolSeal.h"
#include "common/seal/Sha256.h"
#include "common/text/Cp1251.h"
#include "tests/e2e/thermodesk/ChildProcess.h"
#include "tests/e2e/thermodesk/E2EFiles.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using e2e::BinDir;
using e2e::ChildProcess;
using e2e::ProtocolNames;
using e2e::ReadCp1251Lines;
using e2e::WaitUntil;
using e2e::WriteCp1251;

constexpr int kHeaderLines = 13;

// A data row of a protocol file, as read back.
struct Row {
    int secondOfDay = 0;
    double temperature = 0;
    double temperature2 = 0;
    bool running = false;       // a phase other than waiting
    int program = 0, step = 0;  // while running
    std::string phaseWord;      // as the row spells it, without its padding
};

double FixedPoint(const std::string& whole, const std::string& fraction) {
    return std::stoi(whole) + std::stoi(fraction) / 100000.0;
}

std::optional<Row> ParseRow(const std::string& line) {
    static const std::regex row(
        R"re(^\d\d\.\d\d\.\d{4} (\d\d):(\d\d):(\d\d) ; (-?\d{3,4}),(-?\d{5}) ; (-?\d{3,4}),(-?\d{5});;"(.*)"$)re");
    static const std::regex running(
        R"(^ (01)  (01)(   НАГРЕВ |   ОХЛАЖД\.|  ВЫДЕРЖКА)  \d\d:[0-5]\d:[0-5]\d  ------$)");
    static const std::regex waiting(R"(^ --  --  ОЖИДАНИЕ  --------  ------$)");
    std::smatch m;
    if (!std::regex_match(line, m, row)) return std::nullopt;
    Row r;
    r.secondOfDay = std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]);
    r.temperature = FixedPoint(m[4], m[5]);
    r.temperature2 = FixedPoint(m[6], m[7]);
    const std::string tail = m[8];
    if (std::regex_match(tail, m, running)) {
        r.running = true;
        r.program = std::stoi(m[1]);
        r.step = std::stoi(m[2]);
        const std::string word = m[3];
        const auto from = word.find_first_not_of(' ');
        r.phaseWord = word.substr(from, word.find_last_not_of(' ') + 1 - from);
    } else if (std::regex_match(tail, waiting)) {
        r.phaseWord = "ОЖИДАНИЕ";
    } else {
        return std::nullopt;
    }
    return r;
}

// The caption rule for an answering device, for the placeholders the plant file uses: %P is
// "П%02iС%01i" with program and step, %S the phase's short word.
std::string ExpandCaption(std::string caption, const Row& row) {
    static const std::map<std::string, std::string> kShortPhase = {
        {"ОЖИДАНИЕ", "ОЖИД."}, {"НАГРЕВ", "НАГР."}, {"ОХЛАЖД.", "ОХЛ."}, {"ВЫДЕРЖКА", "ВЫД."}};
    char programStep[32];
    std::snprintf(programStep, sizeof programStep, "П%02iС%01i", row.program, row.step);
    const std::pair<std::string, std::string> placeholders[] = {{"%P", programStep},
                                                                {"%S", kShortPhase.at(row.phaseWord)}};
    for (const auto& [placeholder, value] : placeholders) {
        for (auto at = caption.find(placeholder); at != std::string::npos;
             at = caption.find(placeholder, at + value.size()))
            caption.replace(at, placeholder.size(), value);
    }
    return caption;
}

bool IsNoAnswerRow(const std::string& line) {
    static const std::regex noAnswer(
        R"re(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d;;;"  ------  --  -- НЕТ ОТВЕТА --------  ------"$)re");
    return std::regex_match(line, noAnswer);
}

// Lines 1 to 13 of a protocol opened at the time its name carries.
std::string ExpectedHeader(const std::string& fileName, const std::string& group, const std::string& device) {
    static const std::regex name(R"(^[0-9A-F]{4}-(\d{4})-(\d\d)-(\d\d)-(\d\d)-(\d\d)-(\d\d)\.csv$)");
    std::smatch m;
    if (!std::regex_match(fileName, m, name)) return "bad name " + fileName;
    const std::string start = m[3].str() + "." + m[2].str() + "." + m[1].str() + " / " + m[4].str() + ":" +
                              m[5].str() + ":" + m[6].str();
    return "\r\n"
           ";;;;\"Группа: " +
           group +
           "\"\r\n"
           ";;;;\"Устройство: " +
           device +
           "\"\r\n"
           ";;;;\"Деталь: \"\r\n"
           ";;;;\"Операция: \"\r\n"
           ";;;;\"Исполнитель: \"\r\n"
           ";;;;\"Примечание: \"\r\n"
           ";;;;\"Время начала процесса: " +
           start +
           "\"\r\n"
           "\r\n"
           ";;;;\"----------------------------------------------------------------\"\r\n"
           "\r\n"
           ";;;;\"ДАТА   ВРЕМЯ       ТЕМП1.        ТЕМП2.   ПР  СТ    ФАЗА    НА ФАЗЕ   ОШИБКА\"\r\n"
           "\r\n";
}

// One device of the plant file and what its protocols must show.
struct LoggedDevice {
    std::string prefix;   // file name up to the first hyphen
    std::string caption;  // its caption in the plant file, expanded when a protocol opens
    // Checks one data row of a run whose step set point is `setpoint`.
    std::function<void(const Row&, double setpoint)> checkRow;
};

struct LineCase {
    const char* name;
    const char* lineProtocol;      // plantsim --protocol
    const char* settingsProtocol;  // Protocol= of the settings file
    const char* controller;        // plantsim --controller, without start=
    const char* address;           // the controller (and zone) in plantsim commands
    const char* zoneAddress;       // ADDR[.ZONE] of the program
    std::string devices;           // the device sections of Devices.set
    std::vector<LoggedDevice> logged;
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) {
    return out << c.name;
}

void NoSecondTemperature(const Row& row, double) {
    EXPECT_EQ(row.temperature2, 0.0);
}

const LineCase kCases[] = {
    {"direct",
     "dorvi",
     "dorvi",
     "0x01",
     "0x01",
     "0x01",
     "[Group0_Device0]\nCaption=Зона 1 %P %S\nAddress=1\n",
     {{"0110", "Зона 1 %P %S", NoSecondTemperature}}},
    {"register",
     "register",
     "taviropc",
     "0x20:zones=2,sections=2",
     "0x20",
     "0x20.1",
     "[Group0_Device0]\nCaption=Зона 1 %P %S\nAddress=32\nWorkZone=1\n"
     "[Group0_Device0_Heater0]\nCaption=Секция 1\nHeatSection=1\n"
     "[Group0_Device0_Heater1]\nCaption=Секция 2\nHeatSection=2\n",
     {{"2010", "Зона 1 %P %S",
       [](const Row& row, double setpoint) {
           if (row.running) {
               EXPECT_EQ(row.temperature2, setpoint) << "a zone's second temperature is its set point";
           }
       }},
      {"2011", "Секция 1",
       [](const Row& row, double) {
           // 20 °C above the first temperature, read one exchange later while the furnace heats (60 °C a
           // second at 60x) or holds: never less, and not much more.
           const double above = row.temperature2 - row.temperature;
           EXPECT_GE(above, 20.0 - 1e-3) << "protective temperature of section 1";
           EXPECT_LE(above, 25.0) << "protective temperature of section 1";
       }},
      {"2012", "Секция 2",
       [](const Row& row, double) {  // section 2 works in the idle zone 2: 20 °C + 3, protective + 20
           EXPECT_EQ(row.temperature, 23.0);
           EXPECT_EQ(row.temperature2, 43.0);
       }}}},
};

class HeadlessProtocols : public ::testing::TestWithParam<LineCase> {
  protected:
    testing_support::TempDir dir;
    std::filesystem::path link = dir / "link";
    std::filesystem::path folder = dir / "протоколы";
    std::unique_ptr<ChildProcess> plantsim;
    std::unique_ptr<ChildProcess> thermodesk;

    void Start(const std::string& program, int period) {
        const LineCase& c = GetParam();
        plantsim = std::make_unique<ChildProcess>(
            std::vector<std::string>{
                BinDir() + "/plantsim", "--link", link.string(), "--protocol", c.lineProtocol,
                "--status-interval", "0", "--speed", "60", "--controller",
                std::string(c.controller) +
                    (std::string(c.controller).find(':') == std::string::npos ? ":" : ",") + "start=1/1",
                "--program", std::string(c.zoneAddress) + ":1:" + program},
            dir.Path(), dir / "plantsim.err");
        ASSERT_TRUE(
            plantsim->WaitForLine([](const std::string& l) { return l.rfind("ready ", 0) == 0; }, 10s));
        WriteCp1251(dir / "td.ini",
                    "[System]\nCommPort=" + link.string() +
                        "\nBaudRate=115200\nByteTime=100\nAttempts=3\nValidity=10\nProtocol=" +
                        c.settingsProtocol + "\n");
        WriteCp1251(dir / "Devices.set", "[Group0]\nCaption=Печь 1\nPrtclDir=./протоколы/\nPrtclPer=" +
                                             std::to_string(period) + "\n" + c.devices);
        thermodesk = std::make_unique<ChildProcess>(
            std::vector<std::string>{BinDir() + "/thermodesk", "--headless", "--ini",
                                     (dir / "td.ini").string(), "--status-interval", "0"},
            dir.Path(), dir / "thermodesk.err");
    }

    void Command(const std::string& line) {
        plantsim->WriteLine(line);
        ASSERT_TRUE(plantsim->WaitForLine(
            [](const std::string& l) { return l == "ok" || l.rfind("error", 0) == 0; }, 5s))
            << line;
    }

    // The protocol of each logged device that is not among `known`, once every device has one.
    std::vector<std::string> NewProtocols(const std::vector<std::string>& known) {
        std::vector<std::string> found;
        WaitUntil(
            [&] {
                found.clear();
                for (const auto& device : GetParam().logged) {
                    for (const auto& name : ProtocolNames(folder)) {
                        if (name.rfind(device.prefix + "-", 0) == 0 &&
                            std::find(known.begin(), known.end(), name) == known.end()) {
                            found.push_back(name);
                            break;
                        }
                    }
                }
                return found.size() == GetParam().logged.size();
            },
            20s);
        return found;
    }

    bool WaitClosed(const std::vector<std::string>& names, std::chrono::milliseconds limit) {
        return WaitUntil(
            [&] {
                return std::none_of(names.begin(), names.end(), [&](const auto& n) {
                    return e2e::HoldsOpen(thermodesk->Pid(), folder / n);
                });
            },
            limit);
    }

    // The ledger's line for `name`, once it has one; it must match the file and keep the chain whole.
    void ExpectSealed(const std::string& name, const std::string& end) {
        std::optional<seal::LedgerEntry> found;
        seal::LedgerCheck check;
        WaitUntil(
            [&] {
                check = seal::CheckLedger(testing_support::ReadFileBytes(folder / seal::kLedgerFileName));
                for (const auto& entry : check.entries) {
                    if (entry.file == name) found = entry;
                }
                return found.has_value();
            },
            10s);
        ASSERT_TRUE(found) << name << " not sealed";
        EXPECT_FALSE(check.brokenAt) << "line " << check.brokenAt.value_or(0);
        const std::string bytes = testing_support::ReadFileBytes(folder / name);
        EXPECT_EQ(found->end, end) << name;
        EXPECT_EQ(found->bytes, bytes.size()) << name;
        EXPECT_EQ(found->sha256, seal::Sha256Hex(bytes)) << name;
        EXPECT_EQ(found->rows, Rows(name) - (end == "noanswer" ? 1 : 0)) << name;
        const auto sidecar = seal::SidecarPath(folder / name);
        if (std::filesystem::exists(sidecar)) {
            EXPECT_EQ(found->progSha256, seal::Sha256Hex(testing_support::ReadFileBytes(sidecar))) << name;
        }
    }

    // The running program beside a work zone's protocol: program 1 of one step, as plantsim holds it.
    void ExpectProgramBeside(const std::string& name, const std::string& step) {
        const auto sidecar = seal::SidecarPath(folder / name);
        const std::string text = testing_support::ReadFileBytes(sidecar);
        EXPECT_TRUE(text.starts_with("[Program]\r\nProgram=1\r\nStartStep=1\r\n")) << text;
        EXPECT_NE(text.find("[Step1]\r\n" + step + "Read="), std::string::npos) << text;
        EXPECT_EQ(text.find("[Step2]"), std::string::npos) << text;
    }

    std::size_t Rows(const std::string& name) {
        const auto lines = ReadCp1251Lines(folder / name).lines;
        return lines.size() > kHeaderLines ? lines.size() - kHeaderLines : 0;
    }

    // Header bytes, with the caption the first row's state gives, then data rows a period apart, each
    // complete; the end line is returned for the caller.
    std::vector<std::string> CheckProtocol(const LoggedDevice& device, const std::string& name, int period,
                                           double setpoint) {
        const auto file = ReadCp1251Lines(folder / name);
        EXPECT_TRUE(file.complete) << name << ": every line ends with CR LF";
        std::vector<std::string> rest(
            file.lines.begin() + std::min<std::size_t>(kHeaderLines, file.lines.size()), file.lines.end());
        std::optional<Row> first, previous;
        std::vector<std::string> unparsed;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            const auto row = ParseRow(rest[i]);
            if (!row) {
                unparsed.push_back(rest[i]);
                continue;
            }
            EXPECT_TRUE(unparsed.empty()) << name << ": a row after the end line";
            EXPECT_TRUE(row->running || i + 1 == rest.size())
                << name << ": only the last row may show waiting";
            if (previous) {
                const int gap = (row->secondOfDay - previous->secondOfDay + 86400) % 86400;
                EXPECT_GE(gap, period - 1) << name << " " << rest[i];
                EXPECT_LE(gap, period + 1) << name << " " << rest[i];
            }
            device.checkRow(*row, setpoint);
            if (!first) first = row;
            previous = row;
        }
        if (!first) {
            ADD_FAILURE() << name << ": no data row";
            return unparsed;
        }
        // The header and the first row come from the same logging tick.
        const std::string header =
            text::Utf8ToCp1251(ExpectedHeader(name, "Печь 1", ExpandCaption(device.caption, *first)));
        EXPECT_EQ(testing_support::ReadFileBytes(folder / name).substr(0, header.size()), header) << name;
        return unparsed;
    }
};

TEST_P(HeadlessProtocols, ARunFromLaunchThenASecondRunEachWriteTheirOwnFile) {
    constexpr int kPeriod = 2;
    Start("400/2/40", kPeriod);  // 380 °C at 40 °C/min, hold 2 min: about 11.5 s at 60x
    const auto first = NewProtocols({});
    ASSERT_EQ(first.size(), GetParam().logged.size()) << "no protocol for every device";
    ASSERT_TRUE(WaitClosed(first, 40s)) << "the protocols did not close at the end of the run";
    for (std::size_t i = 0; i < first.size(); ++i) {
        const LoggedDevice& device = GetParam().logged[i];
        EXPECT_EQ(CheckProtocol(device, first[i], kPeriod, 400.0), std::vector<std::string>{})
            << "closed without an end line";
        EXPECT_GE(Rows(first[i]), 3u) << first[i];
        ExpectSealed(first[i], "end");
    }
    ExpectProgramBeside(first[0], "Setpoint=400\r\nHold=2\r\nRate=40.0\r\n");

    Command(std::string("temp ") + GetParam().zoneAddress + " 100");
    Command(std::string("start ") + GetParam().zoneAddress + " 1 1");
    const auto second = NewProtocols(first);
    ASSERT_EQ(second.size(), GetParam().logged.size()) << "the second run has no new protocol";
    ASSERT_TRUE(WaitClosed(second, 40s));
    EXPECT_EQ(ProtocolNames(folder).size(), first.size() + second.size());
    for (std::size_t i = 0; i < second.size(); ++i) {
        const LoggedDevice& device = GetParam().logged[i];
        EXPECT_EQ(CheckProtocol(device, second[i], kPeriod, 400.0), std::vector<std::string>{});
    }

    thermodesk->Signal(SIGTERM);
    EXPECT_EQ(thermodesk->WaitExit(15s).value_or(-1), 0);
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "thermodesk.err"),
              "Файл настроек: " + (dir / "td.ini").string() + "\n")
        << "only the settings file's path on stderr, no bus either";
}

TEST_P(HeadlessProtocols, SilenceEndsTheProtocolsWithTheNoAnswerRowAndAKillLeavesCompleteRows) {
    constexpr int kPeriod = 1;
    Start("800/10/60", kPeriod);  // long enough for the whole test
    const auto first = NewProtocols({});
    ASSERT_EQ(first.size(), GetParam().logged.size());
    ASSERT_TRUE(WaitUntil([&] { return Rows(first.front()) >= 2 && Rows(first.back()) >= 2; }, 20s));

    Command(std::string("fault ") + GetParam().address + " silent");
    ASSERT_TRUE(WaitClosed(first, 20s)) << "a silent controller's protocols stayed open";
    for (std::size_t i = 0; i < first.size(); ++i) {
        const LoggedDevice& device = GetParam().logged[i];
        const auto end = CheckProtocol(device, first[i], kPeriod, 800.0);
        ASSERT_EQ(end.size(), 1u) << first[i];
        EXPECT_TRUE(IsNoAnswerRow(end[0])) << end[0];
        ExpectSealed(first[i], "noanswer");
    }

    // Answering again while still running: a new protocol, cut by a kill in the middle.
    Command(std::string("fault ") + GetParam().address + " none");
    const auto second = NewProtocols(first);
    ASSERT_EQ(second.size(), GetParam().logged.size());
    ASSERT_TRUE(WaitUntil([&] { return Rows(second.front()) >= 3 && Rows(second.back()) >= 3; }, 20s));
    thermodesk->Signal(SIGKILL);
    ASSERT_TRUE(thermodesk->WaitExit(10s));
    for (std::size_t i = 0; i < second.size(); ++i) {
        const LoggedDevice& device = GetParam().logged[i];
        EXPECT_EQ(CheckProtocol(device, second[i], kPeriod, 800.0), std::vector<std::string>{})
            << "every row written before the kill is whole";
    }

    // The next start seals what the kill left open, then writes on in new files until it is told to end.
    thermodesk = std::make_unique<ChildProcess>(
        std::vector<std::string>{BinDir() + "/thermodesk", "--headless", "--ini", (dir / "td.ini").string(),
                                 "--status-interval", "0"},
        dir.Path(), dir / "thermodesk.err");
    for (const auto& name : second) ExpectSealed(name, "recovered");
    std::vector<std::string> known = first;
    known.insert(known.end(), second.begin(), second.end());
    const auto third = NewProtocols(known);
    ASSERT_EQ(third.size(), GetParam().logged.size());
    thermodesk->Signal(SIGTERM);
    ASSERT_EQ(thermodesk->WaitExit(15s).value_or(-1), 0);
    for (const auto& name : third) ExpectSealed(name, "exit");
}

INSTANTIATE_TEST_SUITE_P(BothSerialProtocols, HeadlessProtocols, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
