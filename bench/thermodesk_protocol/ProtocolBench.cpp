// Cost of the logging timer's work for a plant of 1000 devices, one iteration = one second of the
// timer: every device runs a process and gets its LogTick. The CPU time per iteration, divided by one
// second, is the share of a core the protocols take (1 ms per iteration = 0.1 % of a core).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "common/time/Clock.h"
#include "thermodesk/protocol/CProtocol.h"

namespace {

constexpr int kDevices = 1000;

// Every device keeps its file open, so the plant needs more descriptors than the usual soft limit.
void RaiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

class Plant {
  public:
    explicit Plant(std::uint32_t period) {
        std::string pattern = (std::filesystem::temp_directory_path() / "protocol-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        device_.enabled = device_.loggingEnabled = true;
        device_.workZone = 1;
        device_.state.Phase = thermodesk::kPhaseHeating;
        device_.state.Temperature = 812.4375f;
        device_.state.Temperature2 = 815.0f;
        device_.state.Program = 7;
        device_.state.Step = 3;
        for (int i = 0; i < kDevices; ++i) {
            auto& protocol =
                protocols_.emplace_back(std::make_unique<thermodesk::CProtocol>(timekeeping::SystemWall()));
            protocol->SetPrtclDir((folder_ / std::to_string(i)).string() + "/");
            protocol->SetAddress(static_cast<std::uint8_t>(i % 128));
            protocol->SetPrtclPer(period);
        }
        OneSecond();  // opens every file outside the measurement
    }
    ~Plant() {
        protocols_.clear();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    Plant(const Plant&) = delete;
    Plant& operator=(const Plant&) = delete;

    void OneSecond() {
        for (auto& protocol : protocols_) protocol->LogTick(device_, header_);
        device_.state.PhaseTime += 16;
    }

  private:
    std::filesystem::path folder_;
    std::vector<std::unique_ptr<thermodesk::CProtocol>> protocols_;
    thermodesk::ProtocolTickInput device_;
    thermodesk::CProtocol::HeaderSource header_ = [] {
        return thermodesk::ProtocolHeader{"Печь 1", "Зона 1", "Вал", "Закалка", "Иванов", ""};
    };
};

// Arg: PrtclPer. 1 writes a row for every device every second (the worst case); 60 is the default.
void BM_LogTick1000Devices(benchmark::State& state) {
    RaiseOpenFileLimit();
    Plant plant(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) plant.OneSecond();
    state.SetItemsProcessed(state.iterations() * kDevices);
}
BENCHMARK(BM_LogTick1000Devices)->Arg(1)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
