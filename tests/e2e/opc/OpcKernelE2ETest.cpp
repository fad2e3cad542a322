// The kernel in OPC mode through the real bridge (bridge.js on node-opcua) against plantsim's OPC UA
// server: a controller identified and read, a start command that claims and releases the controller's
// owner tag, another station's claim (set from the plantsim console) blocking start and stop until it has
// been held 20 s, a server that stops and comes back: reads and commands resume by themselves and no
// write is sent twice, and a server too slow for a write: the bridge closes that session first. One plant and
// one bridge serve the whole story, as each costs seconds to start.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "common/frame/PosixSerialChannel.h"
#include "tests/e2e/opc/OpcPlant.h"
#include "tests/e2e/thermodesk/E2EFiles.h"
#include "thermodesk/kernel/CKernel.h"
#include "thermodesk/kernel/OpcStartUp.h"
#include "thermodesk/opc/bridge/BridgeSetup.h"

namespace {

using namespace std::chrono_literals;
using namespace thermodesk;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::int32_t kStation = 42;

class SettableCounter final : public timekeeping::MillisecondCounter {
  public:
    std::atomic<std::uint32_t> now{1000};
    std::uint32_t NowMs() const override { return now.load(); }
};

std::string Write(const std::string& tag, int value) {
    return "write Furnace1/" + tag + " " + std::to_string(value);
}

// The writes since `mark` other than claims and releases of the owner tag (every command makes them).
std::vector<std::string> Effects(const opc_e2e::OpcPlant& plant, std::size_t mark) {
    std::vector<std::string> effects;
    for (const auto& line : plant.WritesSince(mark)) {
        if (line.find("/00_DEV_SystemTag ") == std::string::npos) effects.push_back(line);
    }
    return effects;
}

// The device's queue holds a start or stop (the routine state reads come and go).
bool HoldsStartOrStop(const CDevice& zone) {
    const auto queue = zone.Queue().Snapshot();
    return std::any_of(queue.begin(), queue.end(),
                       [](const CCommand& c) { return c.Code == kStart || c.Code == kStop; });
}

// The writes from `first` to `last` (since `mark`) come right after this station's claim and right
// before its release.
bool Claimed(const opc_e2e::OpcPlant& plant, std::size_t mark, const std::string& first,
             const std::string& last) {
    const auto writes = plant.WritesSince(mark);
    const auto from = std::find(writes.begin(), writes.end(), first);
    const auto to = std::find(from, writes.end(), last);
    return from != writes.begin() && to != writes.end() && std::next(to) != writes.end() &&
           *std::prev(from) == Write("00_DEV_SystemTag", kStation) &&
           *std::next(to) == Write("00_DEV_SystemTag", 0);
}

TEST(OpcKernelE2E, CommandsOwnershipAndARestartedServer) {
    testing_support::TempDir dir;
    opc_e2e::OpcPlant plant(dir, {"--system", "Furnace1", "--controller", "0x20:zones=1,sections=1,temp=250",
                                  "--program", "0x20:1:300/5/10"});
    ASSERT_TRUE(plant.Ready());

    e2e::WriteCp1251(dir / "td.ini", "[System]\nProtocol=opc\nRemHost=" + plant.Endpoint() +
                                         "\nRemUser=0\nRemPass=0\nAttempts=3\nValidity=10\n");
    e2e::WriteCp1251(dir / "Devices.set", "[Group0]\n[Group0_Device0]\nSystemOPC=Furnace1\nWorkZone=1\n");
    ErrorLog log(dir / "error.log");
    SettableCounter counter;
    KernelSetup setup;
    setup.settingsFile = dir / "td.ini";
    setup.devicesFile = dir / "Devices.set";
    setup.channel = std::make_unique<serial::PosixSerialChannel>();
    setup.log = &log;
    setup.counter = &counter;
    opc::bridge::BridgeSettings bridge;
    bridge.script =
        opc::bridge::BridgeScriptOf(std::filesystem::read_symlink("/proc/self/exe")).lexically_normal();
    bridge.pkiFolder = opc::bridge::BridgePkiFolder();
    setup.opc.transport = std::make_unique<opc::bridge::BridgeTransport>(bridge);
    setup.opc.programFile = dir / "thermodesk";
    CKernel kernel(std::move(setup));
    StartOpcMode(kernel, [] { return kStation; });
    ASSERT_TRUE(std::filesystem::exists(dir / "thermodesk.opc"));
    const auto zone = *kernel.Devices().At(0);

    // Identified and read.
    ASSERT_TRUE(e2e::WaitUntil([&] { return zone->Answering() && zone->State().Temperature > 200.0F; }, 90s));
    EXPECT_EQ(zone->ProgramCount.load(), 16);
    EXPECT_FALSE(zone->StateText.Get().empty());

    // A start claims the controller, writes program, step and run state, and releases it.
    std::size_t mark = plant.Mark();
    zone->Append(kStart, 1, 1);
    zone->Append(kReadStateAfterStartStop, 0, 0);
    ASSERT_TRUE(plant.WaitForLine(Write("1C_WRK_StateCode", 1), 30s));
    ASSERT_TRUE(plant.WaitForLine(Write("00_DEV_SystemTag", 0), 30s));
    EXPECT_THAT(Effects(plant, mark), ElementsAre(Write("22_WRK_ProgNum", 1), Write("23_WRK_StepNum", 1),
                                                  Write("1C_WRK_StateCode", 1)));
    EXPECT_TRUE(Claimed(plant, mark, Write("22_WRK_ProgNum", 1), Write("1C_WRK_StateCode", 1)));

    // Another station holds the controller: start and stop are dropped, state reads go on. (A command
    // under way when the claim is set releases the controller after it; the second claim stays.)
    ASSERT_TRUE(plant.Command("owner Furnace1 7"));
    plant.Mark();
    ASSERT_TRUE(plant.Command("owner Furnace1 7"));
    mark = plant.Mark();
    zone->Append(kStop, 0, 0);
    zone->Append(kStart, 1, 1);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !HoldsStartOrStop(*zone); }, 30s));
    counter.now += 15000;
    zone->Append(kStop, 0, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !HoldsStartOrStop(*zone); }, 30s));
    plant.Mark();
    EXPECT_THAT(plant.WritesSince(mark), IsEmpty());
    EXPECT_TRUE(zone->Answering());
    // Held for 20 s: this station takes over.
    counter.now += 6000;
    zone->Append(kStop, 0, 0);
    ASSERT_TRUE(plant.WaitForLine(Write("1C_WRK_StateCode", 0), 30s));
    ASSERT_TRUE(plant.WaitForLine(Write("00_DEV_SystemTag", 0), 30s));
    EXPECT_THAT(Effects(plant, mark), ElementsAre(Write("1C_WRK_StateCode", 0)));
    EXPECT_TRUE(Claimed(plant, mark, Write("1C_WRK_StateCode", 0), Write("1C_WRK_StateCode", 0)));

    // The server stops and comes back: reads resume, then commands. The outage outlasts three
    // requests' time-outs, so that the zone is seen not to answer however slowly the bridge notices.
    ASSERT_TRUE(plant.Command("unplug 8"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !zone->Answering(); }, 60s));
    ASSERT_TRUE(plant.WaitFor([](const std::string& l) { return l.rfind("ready ", 0) == 0; }, 60s));
    const auto back = std::chrono::steady_clock::now();
    ASSERT_TRUE(e2e::WaitUntil([&] { return zone->Answering() && zone->ProgramCount.load() == 16; }, 90s));
    mark = plant.Mark();
    zone->Append(kStart, 1, 1);
    ASSERT_TRUE(plant.WaitForLine(Write("1C_WRK_StateCode", 1), 60s));
    ASSERT_TRUE(plant.WaitForLine(Write("00_DEV_SystemTag", 0), 30s));
    const auto resumed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - back);
    std::printf("reads and a command resumed %lld ms after the server came back\n",
                static_cast<long long>(resumed.count()));
    EXPECT_THAT(Effects(plant, mark), ElementsAre(Write("22_WRK_ProgNum", 1), Write("23_WRK_StepNum", 1),
                                                  Write("1C_WRK_StateCode", 1)));
    // Nothing was sent twice: two starts and one stop in all.
    EXPECT_EQ(plant.Count(Write("1C_WRK_StateCode", 1)), 2);
    EXPECT_EQ(plant.Count(Write("1C_WRK_StateCode", 0)), 1);

    // A server too slow to answer a write within the bridge's time-out: the bridge closes that session
    // before it reports the failure, so the write cannot be confirmed behind ThermoDesk's back; the stop
    // fails, stays queued, and goes through once the server is quick again.
    ASSERT_TRUE(plant.Command("stall 5000"));
    plant.Mark();
    zone->Append(kStop, 0, 0);
    ASSERT_TRUE(plant.WaitForLine("channel closed", 30s));
    EXPECT_TRUE(HoldsStartOrStop(*zone));
    ASSERT_TRUE(plant.Command("stall 0"));
    ASSERT_TRUE(plant.WaitForLine(Write("1C_WRK_StateCode", 0), 90s));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !HoldsStartOrStop(*zone); }, 30s));
    plant.Mark();
    EXPECT_EQ(plant.Count(Write("1C_WRK_StateCode", 0)), 2);
}

}  // namespace
