// The kernel in the register protocol over a real serial channel (the simulator's pseudo-terminal)
// against a real plantsim process: identification, zone and section temperatures, the program table
// size, and the console's commands appended to a device's queue: step reads (an unused step reads
// as set point -1), a step write, start and stop, checked against the simulator's own status.

#include <gtest/gtest.h>

#include <regex>

#include "common/frame/PosixSerialChannel.h"
#include "tests/e2e/thermodesk/ChildProcess.h"
#include "tests/e2e/thermodesk/E2EFiles.h"
#include "tests/support/TestSupport.h"
#include "thermodesk/kernel/CKernel.h"

namespace {

using namespace std::chrono_literals;
using namespace thermodesk;
using e2e::BinDir;
using e2e::ChildProcess;
using e2e::WaitUntil;
using e2e::WriteCp1251;

struct ZoneStatus {
    int program = 0, step = 0;
    std::string phase;
};

class RegisterLine : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    std::filesystem::path link = dir / "link";
    std::unique_ptr<ChildProcess> plantsim;
    ErrorLog log{dir / "error.log"};
    std::unique_ptr<CKernel> kernel;

    void SetUp() override {
        plantsim = std::make_unique<ChildProcess>(
            std::vector<std::string>{BinDir() + "/plantsim", "--link", link.string(), "--protocol",
                                     "register", "--status-interval", "0", "--controller",
                                     "0x20:zones=2,sections=4,programs=20,steps=12", "--program",
                                     "0x20.2:3:600/20/8+650/10/5"},
            dir.Path(), dir / "plantsim.err");
        ASSERT_TRUE(
            plantsim->WaitForLine([](const std::string& l) { return l.rfind("ready ", 0) == 0; }, 10s));
        Command("temp 0x20.1 100");
        Command("temp 0x20.2 300");

        WriteCp1251(dir / "td.ini",
                    "[System]\nCommPort=" + link.string() +
                        "\nBaudRate=115200\nByteTime=100\nAttempts=3\nValidity=10\nProtocol=taviropc\n");
        // Work zone 2 of the controller with its four heating sections.
        WriteCp1251(dir / "Devices.set",
                    "[Group0]\n[Group0_Device0]\nAddress=32\nWorkZone=2\n"
                    "[Group0_Device0_Heater0]\nHeatSection=1\n[Group0_Device0_Heater1]\nHeatSection=2\n"
                    "[Group0_Device0_Heater2]\nHeatSection=3\n[Group0_Device0_Heater3]\nHeatSection=4\n");
        KernelSetup setup;
        setup.settingsFile = dir / "td.ini";
        setup.devicesFile = dir / "Devices.set";
        setup.channel = std::make_unique<serial::PosixSerialChannel>();
        setup.log = &log;
        kernel = std::make_unique<CKernel>(std::move(setup));
    }

    void TearDown() override { kernel.reset(); }

    void Command(const std::string& line) {
        plantsim->WriteLine(line);
        ASSERT_TRUE(plantsim->WaitForLine([](const std::string& l) { return l == "ok"; }, 5s)) << line;
    }

    // The simulator's own view of one of its zones (its whole answer is read, up to its "ok").
    std::optional<ZoneStatus> PlantZone(int zone) {
        plantsim->WriteLine("status");
        const std::string prefix = "status 0x20." + std::to_string(zone) + " ";
        std::optional<std::string> wanted;
        const auto end = plantsim->WaitForLine(
            [&](const std::string& l) {
                if (l.rfind(prefix, 0) == 0) wanted = l;
                return l == "ok";
            },
            5s);
        if (!end || !wanted) return std::nullopt;
        static const std::regex fields(R"(program=(\d+) step=(\d+) phase=(\w+))");
        std::smatch m;
        if (!std::regex_search(*wanted, m, fields)) return std::nullopt;
        return ZoneStatus{std::stoi(m[1]), std::stoi(m[2]), m[3]};
    }

    std::shared_ptr<CDevice> Device(int index) { return kernel->Devices().At(index).value_or(nullptr); }
};

TEST_F(RegisterLine, ZoneAndSectionsAreReadAndTheConsolesCommandsReachTheController) {
    ASSERT_EQ(kernel->Devices().Count(), 5);
    const auto zone = Device(0);
    // Sections 1 and 2 work in zone 1 (100 °C), 3 and 4 in zone 2 (300 °C); 1.5 °C more per section
    // number, and 20 °C more for the protective temperature.
    const float sectionTemperatures[] = {101.5f, 103.0f, 304.5f, 306.0f};
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (!zone->Answering() || zone->State().Temperature != 300.0f) return false;
            for (int k = 1; k <= 4; ++k) {
                const CState s = Device(k)->State();
                if (!Device(k)->Answering() || s.Temperature != sectionTemperatures[k - 1] ||
                    s.Temperature2 != sectionTemperatures[k - 1] + 20.0f) {
                    return false;
                }
            }
            return true;
        },
        20s))
        << "zone " << zone->State().Temperature << ", section 3 " << Device(3)->State().Temperature;
    EXPECT_EQ(zone->ProgramCount.load(), 20);
    EXPECT_EQ(zone->StepCount.load(), 12);
    EXPECT_EQ(Device(4)->StepCount.load(), 12);
    EXPECT_EQ(zone->State().Phase, kPhaseWaiting);
    EXPECT_EQ(zone->State().Temperature2, 0.0f) << "no set point while waiting";
    EXPECT_EQ(zone->StateText.Get(), "Ожидание");

    // Step reads: an existing step, and one the controller does not have (set point -1).
    zone->SetStepRecordAt(3, 3, StepRecord{3, 3, 1, 1, 1});
    zone->Append(kReadStep, 3, 1);
    zone->Append(kReadStep, 3, 3);
    ASSERT_TRUE(WaitUntil(
        [&] { return zone->Cache().ReadTime(3, 1) != 0 && zone->Cache().ReadTime(3, 3) != 0; }, 10s));
    EXPECT_EQ(zone->StepRecordAt(3, 1), (StepRecord{3, 1, 600, 20, 80}));
    EXPECT_EQ(zone->StepRecordAt(3, 3).Pack(), 0u) << "an unused step is cached as eight zero bytes";

    // A step write as the step editor queues it: write, then read back.
    zone->SetStepRecordAt(3, 2, StepRecord{3, 2, 700, 15, 123});
    zone->Append(kWriteStep, 3, 2);
    zone->Append(kReadStep, 3, 2);
    ASSERT_TRUE(WaitUntil([&] { return zone->Cache().ReadTime(3, 2) != 0; }, 10s));
    EXPECT_EQ(zone->StepRecordAt(3, 2), (StepRecord{3, 2, 700, 15, 123}));

    // Start and stop, each followed by a state read.
    zone->Append(kStart, 3, 2);
    zone->Append(kReadStateAfterStartStop, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return zone->State().Phase != kPhaseWaiting; }, 10s));
    EXPECT_EQ(zone->State().Program, 3);
    EXPECT_EQ(zone->State().Step, 2);
    EXPECT_EQ(zone->State().Temperature2, 700.0f);
    auto running = PlantZone(2);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->program, 3);
    EXPECT_EQ(running->step, 2);
    EXPECT_EQ(running->phase, "heating");
    EXPECT_EQ(PlantZone(1)->phase, "waiting") << "only the selected zone started";

    zone->Append(kStop, 0, 0);
    zone->Append(kReadStateAfterStartStop, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return zone->State().Phase == kPhaseWaiting; }, 10s));
    EXPECT_EQ(PlantZone(2)->phase, "waiting");
    EXPECT_GT(kernel->Statistics().exchanges, 0u);
}

}  // namespace
