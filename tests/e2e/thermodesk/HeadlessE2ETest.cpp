// thermodesk --headless against plantsim on a pseudo-terminal: both real programs, from FURNACE_BIN_DIR.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <regex>

#include "common/text/Cp1251.h"
#include "tests/e2e/thermodesk/ChildProcess.h"
#include "tests/e2e/thermodesk/E2EFiles.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using e2e::BinDir;
using e2e::ChildProcess;
using e2e::WriteCp1251;
using testing_support::TempDir;

// Reads error.log as CP1251 and keeps, for each CR LF-ended line, only the text after the first "
// : " found from that line's start; for "x : Запуск приложения.\r\n" the message is "Запуск
// приложения.". A trailing line without CR LF is not returned.
std::vector<std::string> LogMessages(const std::filesystem::path& file) {
    std::vector<std::string> messages;
    const std::string all = text::Cp1251ToUtf8(testing_support::ReadFileBytes(file));
    for (std::size_t at = 0; at < all.size();) {
        const auto end = all.find("\r\n", at);
        if (end == std::string::npos) break;
        const auto separator = all.find(" : ", at);
        messages.push_back(all.substr(separator + 3, end - separator - 3));
        at = end + 2;
    }
    return messages;
}

// One status print of ThermoDesk: device key ("0x01 зона", "0x01 секц.1") -> credit, temperature shown.
struct DeviceStatus {
    // -1 marks a key the block never printed: StatusBlock's operator[] on a missing key inserts
    // this default, so checks such as credit == 3 fail for it.
    int credit = -1;
    // Set when "T=" follows the credit on the line.
    bool hasTemperature = false;
    // The whole printed line, for text checks and failure messages.
    std::string line;
};
using StatusBlock = std::map<std::string, DeviceStatus>;

// Each test gets a fresh temporary folder holding the pseudo-terminal link, the settings and plant
// files and the stderr files. The two process members are declared after `dir`, so they are
// destroyed, and killed if still running, before the folder goes.
class HeadlessRun : public ::testing::Test {
  protected:
    TempDir dir;
    std::filesystem::path link = dir / "link";
    std::unique_ptr<ChildProcess> plantsim;
    std::unique_ptr<ChildProcess> thermodesk;

    void StartPlant(const std::vector<std::string>& controllers,
                    const std::vector<std::string>& options = {}) {
        std::vector<std::string> argv{BinDir() + "/plantsim", "--link", link.string(), "--protocol", "dorvi",
                                      "--status-interval",    "0"};
        // Extra options go before the controllers; each controller spec becomes its own
        // "--controller" pair.
        argv.insert(argv.end(), options.begin(), options.end());
        for (const auto& c : controllers) {
            argv.push_back("--controller");
            argv.push_back(c);
        }
        plantsim = std::make_unique<ChildProcess>(argv, dir.Path(), dir / "plantsim.err");
        // ASSERT_TRUE in a void helper only returns from the helper: gtest records the failure,
        // but the calling test goes on.
        ASSERT_TRUE(
            plantsim->WaitForLine([](const std::string& l) { return l.rfind("ready ", 0) == 0; }, 10s));
    }

    void WriteSettings() {
        WriteCp1251(dir / "td.ini",
                    "[System]\nCommPort=" + link.string() +
                        "\nBaudRate=115200\nByteTime=100\nAttempts=3\nValidity=10\nProtocol=dorvi\n");
    }

    void StartThermoDesk() {
        thermodesk = std::make_unique<ChildProcess>(
            std::vector<std::string>{BinDir() + "/thermodesk", "--headless", "--ini",
                                     (dir / "td.ini").string(), "--status-interval", "1"},
            dir.Path(), dir / "thermodesk.err");
    }

    std::optional<StatusBlock> NextStatus(std::chrono::milliseconds timeout = 10s) {
        return NextStatusOf(*thermodesk, timeout);
    }

    std::optional<StatusBlock> NextStatusOf(ChildProcess& program, std::chrono::milliseconds timeout = 10s) {
        // A status print begins with a line starting "[", its header; lines before it are skipped.
        if (!program.WaitForLine([](const std::string& l) { return l.rfind("[", 0) == 0; }, timeout))
            return std::nullopt;
        static const std::regex device(R"(^(0x[0-9A-F]{2} \S+)\s+(?:отключено )?кредит=(\d+) (T=)?)");
        StatusBlock block;
        // Each following line read within 2 s that matches `device` is stored under its key: "0x01
        // зона  кредит=3 T=450.0 °С" gives key "0x01 зона", credit 3 and hasTemperature true. A
        // line that does not match, or a time-out, ends the block.
        while (auto line = program.ReadLine(2s)) {
            std::smatch m;
            if (!std::regex_search(*line, m, device)) break;
            block[m[1]] = {std::stoi(m[2]), m[3].matched, *line};
            // Stopping at the expected count leaves the next header unread for the next call; with
            // expectedDevices at 0 this never triggers, since the block holds at least one key
            // here.
            if (block.size() == expectedDevices) break;
        }
        return block;
    }

    // Waits for a status print that satisfies `wanted`.
    std::optional<StatusBlock> StatusWhere(const std::function<bool(StatusBlock&)>& wanted, int prints = 20) {
        // Up to `prints` blocks of up to 10 s each; a block that never comes ends the wait at
        // once.
        for (int i = 0; i < prints; ++i) {
            auto block = NextStatus();
            if (!block) return std::nullopt;
            if (wanted(*block)) return block;
        }
        return std::nullopt;
    }

    // Asks plantsim for its status and takes the line for zone 1 of `address` ("status 0x03.1
    // ..."), returning its requests=N count; nothing when no such line comes within 5 s or it
    // carries no count. Lines for other addresses are consumed on the way.
    std::optional<std::uint64_t> PlantRequests(const std::string& address) {
        plantsim->WriteLine("status");
        const auto line = plantsim->WaitForLine(
            [&](const std::string& l) { return l.rfind("status " + address + ".1 ", 0) == 0; }, 5s);
        if (!line) return std::nullopt;
        std::smatch m;
        static const std::regex requests(R"(requests=(\d+))");
        if (!std::regex_search(*line, m, requests)) return std::nullopt;
        return std::stoull(m[1]);
    }

    int EndThermoDesk() {
        thermodesk->Signal(SIGTERM);
        // -1 stands for no exit within 15 s, so a hang fails the callers' comparison with 0; an
        // end by signal gives 128 plus its number.
        return thermodesk->WaitExit(15s).value_or(-1);
    }

    // Set by each test, before its first status read, to the number of device lines one block
    // holds.
    std::size_t expectedDevices = 0;
};

TEST_F(HeadlessRun, PollsEveryControllerKeepsFlakyCreditAndEndsInOrder) {
    // Address 1 answers with 450 °C, address 2 is the flaky controller of the failure messages,
    // and address 3 never answers.
    StartPlant({"0x01:temp=450", "0x02:fault=every:2", "0x03:fault=silent"});
    WriteSettings();
    // Address 1 has two heater sections, so its prints show three keys (zone, section 1, section
    // 2); one key each for addresses 2 and 3 makes the five of expectedDevices.
    const std::string plantFile =
        "[Group0]\nCaption=Печь 1\nGraphSpd=60\n"
        "[Group0_Device0]\nCaption=Зона 1 (%T)\nAddress=1\n"
        "[Group0_Device0_Heater0]\nHeatSection=1\n[Group0_Device0_Heater1]\nHeatSection=2\n"
        "[Group0_Device1]\nCaption=Зона 2\nAddress=2\n"
        "[Group1]\nCaption=Печь 2\n[Group1_Device0]\nCaption=Зона 3\nAddress=3\n";
    WriteCp1251(dir / "Devices.set", plantFile);
    // The bytes before ThermoDesk runs, compared at the end with Devices.bak.
    const std::string original = testing_support::ReadFileBytes(dir / "Devices.set");
    expectedDevices = 5;
    StartThermoDesk();

    const auto ready = StatusWhere([](StatusBlock& b) {
        return b["0x01 зона"].credit == 3 && b["0x01 секц.1"].credit == 3 && b["0x01 секц.2"].credit == 3 &&
               b["0x02 зона"].credit > 0;
    });
    ASSERT_TRUE(ready) << "controllers not identified in time";
    EXPECT_TRUE(ready->at("0x01 зона").hasTemperature);
    EXPECT_NE(ready->at("0x01 зона").line.find("T=450.0 °С"), std::string::npos)
        << ready->at("0x01 зона").line;

    // Requests to the silent address are counted around five status prints; at least five more
    // means ThermoDesk keeps asking it.
    const auto silentBefore = PlantRequests("0x03");
    for (int i = 0; i < 5; ++i) {
        auto block = NextStatus();
        ASSERT_TRUE(block);
        // The flaky controller may drop below full credit but must never reach 0.
        EXPECT_GE((*block)["0x02 зона"].credit, 1) << "flaky controller lost its credit";
        EXPECT_EQ((*block)["0x03 зона"].credit, 0);
        EXPECT_EQ((*block)["0x01 зона"].credit, 3);
    }
    const auto silentAfter = PlantRequests("0x03");
    ASSERT_TRUE(silentBefore && silentAfter);
    EXPECT_GE(*silentAfter, *silentBefore + 5) << "the silent address is identified again every cycle";

    EXPECT_EQ(EndThermoDesk(), 0);
    const auto log = LogMessages(dir / "error.log");
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "Запуск приложения.");
    EXPECT_EQ(log.back(), "Завершение работы.");
    // error.log must hold exactly the start line, one line naming address 0x03 and the end line.
    ASSERT_EQ(log.size(), 3u) << "no port fault while the plant stayed up";
    const std::string named =
        "COM-порт " + link.string() + ": адрес 0x03 не ответил ни разу, другие отвечают — ";
    EXPECT_EQ(log[1].rfind(named, 0), 0u) << log[1];
    // stderr must be exactly the settings path and that same 0x03 line; any further line, about
    // 0x02, the port or late replies, breaks the equality.
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "thermodesk.err"),
              "Файл настроек: " + (dir / "td.ini").string() + "\n" + log[1] + "\n")
        << "the silent address is named, the flaky one is not; neither is a port problem or late replies";
    // The old plant file is kept byte for byte as Devices.bak, and the saved file still holds
    // address 3's section with CR LF.
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "Devices.bak"), original);
    const std::string saved = text::Cp1251ToUtf8(testing_support::ReadFileBytes(dir / "Devices.set"));
    EXPECT_NE(saved.find("[Group1_Device0]\r\nCaption=Зона 3\r\nAddress=3\r\n"), std::string::npos);
}

TEST_F(HeadlessRun, PulledCableLogsEachFaultOnceAndPollingResumesUnknownTypeNeverAnswers) {
    StartPlant({"0x01", "0x02:type=7"});
    WriteSettings();
    WriteCp1251(dir / "Devices.set", "[Group0]\n[Group0_Device0]\nAddress=1\n[Group0_Device1]\nAddress=2\n");
    expectedDevices = 2;
    StartThermoDesk();
    ASSERT_TRUE(StatusWhere([](StatusBlock& b) { return b["0x01 зона"].credit == 3; }));

    // After plantsim answers "ok" the credit of address 1 must fall to 0; the test then waits for
    // plantsim's next "ready " line before expecting credit 3 again.
    plantsim->WriteLine("unplug 3");
    ASSERT_TRUE(plantsim->WaitForLine([](const std::string& l) { return l == "ok"; }, 5s));
    ASSERT_TRUE(StatusWhere([](StatusBlock& b) { return b["0x01 зона"].credit == 0; }));
    ASSERT_TRUE(plantsim->WaitForLine([](const std::string& l) { return l.rfind("ready ", 0) == 0; }, 10s));
    const auto back = StatusWhere([](StatusBlock& b) { return b["0x01 зона"].credit == 3; });
    ASSERT_TRUE(back) << "polling did not resume";
    // Address 2, of type 7, still has no credit once polling is back.
    EXPECT_EQ(back->at("0x02 зона").credit, 0);

    EXPECT_EQ(EndThermoDesk(), 0);
    const auto log = LogMessages(dir / "error.log");
    // For writing and reading alike: at most one fault line, as many restore lines as fault lines,
    // and the restore after the fault; at least one direction must have failed.
    const std::pair<const char*, const char*> directions[] = {
        {"Ошибка записи в COM-порт.", "Восстановление записи в COM-порт."},
        {"Ошибка чтения из COM-порта.", "Восстановление чтения из COM-порта."}};
    int faults = 0;
    for (const auto& [fault, restore] : directions) {
        const auto f = std::find(log.begin(), log.end(), fault);
        EXPECT_LE(std::count(log.begin(), log.end(), fault), 1) << fault;
        EXPECT_EQ(std::count(log.begin(), log.end(), fault), std::count(log.begin(), log.end(), restore))
            << fault;
        if (f == log.end()) continue;
        ++faults;
        EXPECT_NE(std::find(f, log.end(), restore), log.end()) << restore;
    }
    EXPECT_GE(faults, 1) << "the pulled cable went unnoticed";
    const std::string err = testing_support::ReadFileBytes(dir / "thermodesk.err");
    EXPECT_NE(err.find("COM-порт " + link.string() + ": "), std::string::npos) << err;
    // The message for the vanished device must be on stderr, and the last "открыт." line after it.
    const auto missing = err.find(" (нет такого устройства: см. /dev/serial/by-id)\n");
    EXPECT_NE(missing, std::string::npos) << err;
    // The reopening is the last the port says; a controller of another type is named as never answering.
    EXPECT_GT(err.rfind("\nCOM-порт " + link.string() + " открыт.\n"), missing) << err;
    EXPECT_EQ(err.find("ни один регулятор"), std::string::npos)
        << "the pulled cable is a port fault: " << err;
}

// The settings file without ByteTime against a healthy controller whose replies take their time on a
// 19200 bit/s line: most replies come after the read has given up.
TEST_F(HeadlessRun, RepliesThatKeepComingLateAreSaidOnceOnStderrAndShownInTheHeader) {
    StartPlant({"0x01"}, {"--baud", "19200"});
    // The settings hold only the port and the 19200 baud rate, matching plantsim's line speed.
    WriteCp1251(dir / "td.ini", "[System]\nCommPort=" + link.string() + "\nBaudRate=19200\n");
    WriteCp1251(dir / "Devices.set", "[Group0]\n[Group0_Device0]\nAddress=1\n");
    expectedDevices = 1;
    StartThermoDesk();
    const std::string late = "ответы опаздывают: увеличьте ByteTime";
    std::string header;
    // The lambda keeps the last line seen, so a time-out reports it; the wait ends on a header
    // whose end is "; " and the late-replies text.
    ASSERT_TRUE(thermodesk->WaitForLine(
        [&](const std::string& l) {
            header = l;
            return l.rfind("[", 0) == 0 && l.ends_with("; " + late);
        },
        20s))
        << header;
    // One more status print before ending.
    ASSERT_TRUE(thermodesk->WaitForLine([](const std::string& l) { return l.rfind("[", 0) == 0; }, 10s));
    EXPECT_EQ(EndThermoDesk(), 0);
    // stderr must be exactly the settings path and one late-replies line, so the note is said
    // once.
    EXPECT_EQ(
        testing_support::ReadFileBytes(dir / "thermodesk.err"),
        "Файл настроек: " + (dir / "td.ini").string() + "\nCOM-порт " + link.string() + ": " + late + "\n");
    // The ByteTime advice goes to stderr and the header only, never to error.log.
    for (const auto& message : LogMessages(dir / "error.log")) {
        EXPECT_EQ(message.find("ByteTime"), std::string::npos)
            << "error.log keeps its own lines: " << message;
    }
}

// A port that another program holds at the start (here a second instance finds the first one on the
// line) is retried, not given up: the service must not end for good because a terminal or a modem
// manager had the port for a moment.
TEST_F(HeadlessRun, APortHeldByAnotherProgramAtTheStartIsRetriedNamingItUntilItLetsGo) {
    StartPlant({"0x01"});
    WriteSettings();
    WriteCp1251(dir / "Devices.set", "[Group0]\n[Group0_Device0]\nAddress=1\n");
    expectedDevices = 1;
    StartThermoDesk();
    ASSERT_TRUE(StatusWhere([](StatusBlock& b) { return b["0x01 зона"].credit == 3; }));

    // A second instance with the same settings while the first holds the port; being local, it is
    // killed if the test body leaves early.
    ChildProcess second({BinDir() + "/thermodesk", "--headless", "--ini", (dir / "td.ini").string(),
                         "--status-interval", "1"},
                        dir.Path(), dir / "second.err");
    // The busy message names the first instance by its PID and program name.
    const std::string busy = "COM-порт " + link.string() + " занят другой программой: PID " +
                             std::to_string(thermodesk->Pid()) + " (thermodesk)";
    std::string header;
    ASSERT_TRUE(second.WaitForLine(
        [&](const std::string& l) {
            header = l;
            return l.rfind("[", 0) == 0 && l.ends_with("; " + busy);
        },
        15s))
        << header << "\n"
        << testing_support::ReadFileBytes(dir / "second.err");
    // WaitExit(0ms) only checks; an empty result means the second is still running.
    EXPECT_FALSE(second.WaitExit(0ms)) << "a busy port ended the program";
    EXPECT_TRUE(StatusWhere([](StatusBlock& b) { return b["0x01 зона"].credit == 3; }))
        << "the first lost its line";

    // Ending the first frees the port; within 20 prints the second must reach credit 3 on address
    // 1.
    EXPECT_EQ(EndThermoDesk(), 0);
    std::optional<StatusBlock> taken;
    for (int i = 0; i < 20 && !taken; ++i) {
        auto block = NextStatusOf(second);
        ASSERT_TRUE(block) << testing_support::ReadFileBytes(dir / "second.err");
        if ((*block)["0x01 зона"].credit == 3) taken = block;
    }
    EXPECT_TRUE(taken) << "the second did not take the line over";
    second.Signal(SIGTERM);
    EXPECT_EQ(second.WaitExit(15s), 0);

    const std::string err = testing_support::ReadFileBytes(dir / "second.err");
    // find equals rfind only when the line occurs at most once; the next check rules out none.
    EXPECT_EQ(err.find("\n" + busy + "\n"), err.rfind("\n" + busy + "\n")) << "said once: " << err;
    EXPECT_NE(err.find("\n" + busy + "\n"), std::string::npos) << err;
    const std::string opened = "\nCOM-порт " + link.string() + " открыт.\n";
    EXPECT_NE(err.find(opened), std::string::npos) << err;
    // The busy port is an alarm on stderr too, raised before the port opened and returned after.
    const std::string alarm = " Порт: Ошибка порта: " + busy + "\n";
    const auto raised = err.find(" Авария" + alarm);
    const auto returned = err.find(" Норма" + alarm);
    EXPECT_LT(raised, err.find(opened)) << err;
    EXPECT_NE(returned, std::string::npos) << err;
    EXPECT_GT(returned, err.find(opened)) << err;
    const auto log = LogMessages(dir / "error.log");
    // error.log names the busy port once and records the opening.
    EXPECT_EQ(std::count(log.begin(), log.end(), busy), 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "COM-порт " + link.string() + " открыт."), log.end());
}

// A program that opens the port without a lock takes replies meant for ThermoDesk: while exchanges fail
// (here those with an address where nobody answers) the programs holding the port are named with their
// process ids, and their going is said too.
TEST_F(HeadlessRun, AProgramOpenBesideItOnThePortIsNamedWhileExchangesFailAndItsGoingIsSaid) {
    StartPlant({"0x01"});
    WriteSettings();
    WriteCp1251(dir / "Devices.set", "[Group0]\n[Group0_Device0]\nAddress=1\n[Group0_Device1]\nAddress=2\n");
    expectedDevices = 2;
    // The shell opens the link as stdin for sleep and execs it, so the sleep process, under the
    // shell's PID, holds the port open without a lock for 600 s.
    auto reader = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", "exec sleep 600 < \"$0\"", link.string()}, dir.Path(),
        dir / "sleep.err");
    // ThermoDesk starts only once that descriptor shows under /proc, so the port is shared from
    // its first exchange.
    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::HoldsOpen(reader->Pid(), link); }, 10s));
    StartThermoDesk();
    const std::string shared = "COM-порт " + link.string() + " открыт и другими программами: PID " +
                               std::to_string(reader->Pid()) + " (sleep)";
    std::string header;
    ASSERT_TRUE(thermodesk->WaitForLine(
        [&](const std::string& l) {
            header = l;
            return l.rfind("[", 0) == 0 && l.ends_with("; " + shared);
        },
        30s))
        << header;

    // Destroying the reader kills sleep and closes its descriptor; ThermoDesk must then say on
    // stderr that no other program holds the port.
    reader.reset();
    const std::string gone = "COM-порт " + link.string() + " больше не открыт другими программами.";
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            return testing_support::ReadFileBytes(dir / "thermodesk.err").find(gone) != std::string::npos;
        },
        30s));
    EXPECT_TRUE(StatusWhere([](StatusBlock& b) { return b["0x01 зона"].credit == 3; }));
    EXPECT_EQ(EndThermoDesk(), 0);

    const std::string err = testing_support::ReadFileBytes(dir / "thermodesk.err");
    // Each of the two lines occurs once on stderr, the sharing before the going, and once in
    // error.log.
    for (const std::string& said : {shared, gone}) {
        EXPECT_NE(err.find(said + "\n"), std::string::npos) << err;
        EXPECT_EQ(err.find(said + "\n"), err.rfind(said + "\n")) << "said once: " << err;
    }
    EXPECT_LT(err.find(shared), err.find(gone)) << err;
    const auto log = LogMessages(dir / "error.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), shared), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), gone), 1);
}

TEST_F(HeadlessRun, MissingSettingsFileEndsWithTheMessage) {
    thermodesk =
        std::make_unique<ChildProcess>(std::vector<std::string>{BinDir() + "/thermodesk", "--headless",
                                                                "--ini", (dir / "none.ini").string()},
                                       dir.Path(), dir / "thermodesk.err");
    // Without its settings file the program must end on its own, with a non-zero code, the
    // three-line message on stderr, and no Devices.set created.
    const auto code = thermodesk->WaitExit(10s);
    ASSERT_TRUE(code);
    EXPECT_NE(*code, 0);
    EXPECT_EQ(
        testing_support::ReadFileBytes(dir / "thermodesk.err"),
        "Не найден файл конфигурации.\n" + (dir / "none.ini").string() + "\nПрограмма будет завершена.\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "Devices.set"));
}

}  // namespace
