// The OPC UA bridge over loopback against plantsim's OPC UA server: item reads per second from the
// group's cache and from the device, one read-state command of the OPC driver (the owner tag, eight
// state items, the claim and the release), and the bridge process's memory and start time.
// Run: build/default/bin/bench_opc_bridge (needs node and the bootstrap's npm packages).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "tests/e2e/opc/OpcPlant.h"
#include "tests/e2e/plantsim/PlantsimProcess.h"
#include "thermodesk/model/CGroup.h"
#include "thermodesk/opc/OpcPass.h"
#include "thermodesk/opc/bridge/BridgeSetup.h"
#include "thermodesk/polling/PassHost.h"
#include "thermodesk/registers/RegisterMap.h"

namespace {

using namespace thermodesk;
using Clock = std::chrono::steady_clock;

// A pass host over whatever devices World appends: three attempts, validity 10, no shown steps,
// silence on no answer, and a clock fixed at 1 ms.
class BenchHost final : public PassHost {
  public:
    CSequence<std::shared_ptr<CDevice>> devices;
    CSequence<std::shared_ptr<CDevice>>& Devices() override { return devices; }
    int Attempts() const override { return 3; }
    int Validity() const override { return 10; }
    std::optional<VisibleSteps> ShownSteps(const CDevice&) const override { return std::nullopt; }
    void OnNoAnswer(CDevice&) override {}
    std::uint32_t NowMs() const override { return 1; }
};

// The resident memory of our child process running bridge.js, in MiB; 0 when there is none.
double BridgeMegabytes() {
    // Each task's children file lists the children of that one thread, so every task is read to
    // find a child started from any thread.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        int pid = 0;
        while (children >> pid) {
            std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
            const std::string command((std::istreambuf_iterator<char>(cmdline)), {});
            // The command line's arguments are NUL-separated, but a substring search over the raw
            // bytes still finds the script name.
            if (command.find("bridge.js") == std::string::npos) continue;
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            std::string line;
            while (std::getline(status, line)) {
                // The line reads like "VmRSS:   51200 kB". stod skips the spaces and stops before
                // "kB", and kB / 1024 gives MiB (51200 -> 50.0).
                if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
            }
        }
    }
    // Reached when no child's command line names bridge.js, or when such a child has no VmRSS
    // line.
    return 0;
}

// One plant, one bridge and one client for every benchmark.
class World {
  public:
    // A function-local static, built on the first call by whichever benchmark runs first. Its
    // start cost is paid once and shared by all benchmarks.
    static World& Get() {
        static World world;
        return world;
    }

    opc::TOPCClient& Client() { return *client_; }
    opc::OpcPass& Pass() { return *pass_; }
    CDevice& Zone() { return *zone_; }
    // The milliseconds Init took. It stays 0 if setup stops before Init succeeds.
    double startMs = 0;
    // Set only at the constructor's end, so any early return leaves it false and the benchmarks
    // skip.
    bool ready = false;

  private:
    World() {
        const std::string endpoint = "opc.tcp://127.0.0.1:" + std::to_string(opc_e2e::FreeLoopbackPort());
        plant_ = std::make_unique<plantsim::e2e::PlantsimProcess>(
            std::vector<std::string>{"--protocol", "opcua", "--endpoint", endpoint, "--system", "Furnace1",
                                     "--controller", "0x20:temp=500", "--status-interval", "0"});
        // This waits up to 90 s for a line beginning "ready ". On timeout World stays not ready
        // and its folder is never made.
        if (!plant_->WaitForLine("ready ", std::chrono::seconds(90))) return;

        // The pid in the name keeps concurrent runs out of each other's folders.
        dir_ = std::filesystem::temp_directory_path() / ("bench_opc_bridge." + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::ofstream tags(dir_ / "thermodesk.opc");
        tags << "[TAGS]\n";
        // Each canonical tag gets one mapping line to the same item name on the plant's endpoint.
        // The literal "\\\\" writes two backslashes.
        for (const auto& tag : registers::kCanonicalTags) {
            tags << "Furnace1/" << tag.name << " = \\\\" << endpoint << "\\TELMIRA.TBS.OPC\\Furnace1/"
                 << tag.name << "\n";
        }
        tags.close();
        opc::bridge::BridgeSettings settings;
        // The script is found from the running executable's resolved path, so the working
        // directory does not matter.
        settings.script =
            opc::bridge::BridgeScriptOf(std::filesystem::read_symlink("/proc/self/exe")).lexically_normal();
        settings.pkiFolder = opc::bridge::BridgePkiFolder();
        transport_ = std::make_unique<opc::bridge::BridgeTransport>(settings);
        opc::OpcClientSetup setup;
        setup.transport = transport_.get();
        setup.programFile = dir_ / "thermodesk";
        client_ = std::make_unique<opc::TOPCClient>(std::move(setup));
        // Only Init is timed: bringing up the bridge and connecting.
        const auto started = Clock::now();
        if (!client_->Init()) return;
        startMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();

        zone_ = CDevice::MakeWorkZone(group_);
        zone_->SystemOPC.Set("Furnace1");
        zone_->WorkZone.store(1);
        zone_->SetLinkCredit(3);
        host_.devices.Append(zone_);
        // The pass keeps the client, host, station id and alert text, so those members must
        // outlive pass_.
        pass_ = std::make_unique<opc::OpcPass>(*client_, host_, stationId_, alertText_);
        pass_->SubscribeAll();
        ready = true;
    }

    // The resets run pass_, then client_, then transport_, each before what it uses. plant_ is
    // destroyed after this body.
    ~World() {
        pass_.reset();
        client_.reset();
        transport_.reset();
        std::filesystem::remove_all(dir_);
    }

    std::unique_ptr<plantsim::e2e::PlantsimProcess> plant_;
    std::filesystem::path dir_;
    std::unique_ptr<opc::bridge::BridgeTransport> transport_;
    std::unique_ptr<opc::TOPCClient> client_;
    std::shared_ptr<CGroup> group_ = std::make_shared<CGroup>();
    std::shared_ptr<CDevice> zone_;
    BenchHost host_;
    std::atomic<std::int32_t> stationId_{42};
    LockedString alertText_;
    std::unique_ptr<opc::OpcPass> pass_;
};

// Every iteration reads the same tag. The first failed read marks the benchmark as errored and
// stops it.
void ItemReads(benchmark::State& state, bool fromDevice) {
    World& world = World::Get();
    if (!world.ready) {
        state.SkipWithError("no plant or no bridge");
        return;
    }
    std::uint16_t value = 0;
    std::uint16_t quality = 0;
    opc::OpcTime stamp;
    for (auto _ : state) {
        if (!world.Client().Read("Furnace1/1C_WRK_StateCode", value, quality, stamp, fromDevice)) {
            state.SkipWithError("read failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ItemReadFromCache(benchmark::State& state) {
    ItemReads(state, false);
}
// Real time and at least 2 s, because the work happens in the bridge and plant processes, not in
// this thread.
BENCHMARK(BM_ItemReadFromCache)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_ItemReadFromDevice(benchmark::State& state) {
    ItemReads(state, true);
}
BENCHMARK(BM_ItemReadFromDevice)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_ReadStateCommand(benchmark::State& state) {
    World& world = World::Get();
    if (!world.ready) {
        state.SkipWithError("no plant or no bridge");
        return;
    }
    for (auto _ : state) {
        // One read-state command is queued so that Run has an exchange to make. The result must be
        // Exchanged with the zone still answering.
        world.Zone().Append(kReadState, 0, 0);
        if (world.Pass().Run(std::stop_token{}) != PassOutcome::Exchanged || !world.Zone().Answering()) {
            state.SkipWithError("read state failed");
            return;
        }
    }
}
BENCHMARK(BM_ReadStateCommand)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BridgeMemoryAndStart(benchmark::State& state) {
    World& world = World::Get();
    // The loop times nothing of interest; the benchmark only reports its counters.
    for (auto _ : state) benchmark::DoNotOptimize(world.ready);
    // Registered last, so by default this reads the bridge's memory after the other benchmarks
    // have used it.
    state.counters["bridge_MiB"] = BridgeMegabytes();
    state.counters["connect_ms"] = world.startMs;
}
BENCHMARK(BM_BridgeMemoryAndStart)->Iterations(1);

}  // namespace
