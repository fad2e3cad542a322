// How fast plantsim serves a line: the model alone, the whole program over its pseudo-terminal without
// line emulation, and with baud emulation the ratio of the exchange time achieved to the line time the
// bytes need at that rate (10 bits a byte, plus the turnaround).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/frame/FrameExchange.h"
#include "common/frame/LinkFrame.h"
#include "common/frame/PosixSerialChannel.h"
#include "plantsim/model/Plant.h"
#include "tests/e2e/plantsim/PlantsimProcess.h"

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kStateRequestBytes = 5;  // 10 01 10 crc FF
constexpr std::size_t kStateReplyBytes = 14;   // 10 payload bytes + 4

// A plantsim process on a link of its own with one direct controller, and a client port opened on it.
class RunningPlantsim {
  public:
    // `baud`: the line's rate (0: no emulation), which the client sets too.
    explicit RunningPlantsim(std::int64_t baud, std::vector<std::string> extra = {})
        : link_(std::filesystem::temp_directory_path() / ("plantsim-bench-" + std::to_string(::getpid()))) {
        std::vector<std::string> arguments{"--link", link_.string(), "--status-interval",
                                           "0",      "--controller", "0x10"};
        if (baud > 0) arguments.insert(arguments.end(), {"--baud", std::to_string(baud)});
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        process_ = std::make_unique<plantsim::e2e::PlantsimProcess>(arguments);
        ready_ = process_->WaitForLine("ready", 10s).has_value();
        channel_.SetDeviceName(link_.string());
        if (baud > 0) channel_.SetBaudRate(static_cast<std::uint32_t>(baud));
        channel_.SetReadTimeout(1000ms);
        ready_ = ready_ && channel_.Open().Ok();
    }

    bool Ready() const { return ready_; }

    bool ReadState() {
        std::uint8_t buffer[16] = {0x10};
        return frame::SendFrame(channel_, 0x10, buffer, 1, {}) &&
               frame::ReceiveFrame(channel_, 0x10, 10, buffer, {});
    }

  private:
    std::filesystem::path link_;
    std::unique_ptr<plantsim::e2e::PlantsimProcess> process_;
    serial::PosixSerialChannel channel_;
    bool ready_ = false;
};

void BM_PlantHandleReadState(benchmark::State& state) {
    plantsim::Plant plant(plantsim::LineProtocol::Direct);
    plant.AddDirectController(0x10);
    const auto request = frame::BuildFrame(0x10, std::vector<std::uint8_t>{0x10});
    for (auto _ : state) benchmark::DoNotOptimize(plant.Handle(request));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlantHandleReadState);

void BM_PtyReadStateNoEmulation(benchmark::State& state) {
    RunningPlantsim plantsim(0);
    if (!plantsim.Ready()) return state.SkipWithError("plantsim did not start");
    std::int64_t failures = 0;
    for (auto _ : state) failures += plantsim.ReadState() ? 0 : 1;
    state.SetItemsProcessed(state.iterations());
    state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_PtyReadStateNoEmulation)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Arguments: baud rate, turnaround in ms.
void BM_PtyReadStateWithBaud(benchmark::State& state) {
    const auto baud = state.range(0);
    const auto turnaroundMs = state.range(1);
    RunningPlantsim plantsim(baud, {"--turnaround-ms", std::to_string(turnaroundMs)});
    if (!plantsim.Ready()) return state.SkipWithError("plantsim did not start");
    std::int64_t failures = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) failures += plantsim.ReadState() ? 0 : 1;
    const double achieved = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                            static_cast<double>(state.iterations());
    const double theoretical =
        static_cast<double>((kStateRequestBytes + kStateReplyBytes) * 10) / static_cast<double>(baud) +
        static_cast<double>(turnaroundMs) / 1000.0;
    state.SetItemsProcessed(state.iterations());
    state.counters["line_ms"] = theoretical * 1000.0;
    state.counters["ratio"] = achieved / theoretical;
    state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_PtyReadStateWithBaud)
    ->Args({19200, 0})
    ->Args({115200, 0})
    ->Args({19200, 2})
    ->Args({115200, 2})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
