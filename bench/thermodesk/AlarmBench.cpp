// One look of the alarm rules at a whole plant, as the window does on every refresh (5 per second):
// 128 work zones and a full line of 1152 devices, all soaking inside their band (nothing raised, the
// common case) and all outside it (every zone's deviation timer running).

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "thermodesk/alarms/AlarmWatch.h"
#include "thermodesk/model/CDevice.h"
#include "thermodesk/model/CGroup.h"

namespace {

using namespace thermodesk;

class FixedCounter final : public timekeeping::MillisecondCounter {
  public:
    std::uint32_t NowMs() const override { return 1000; }
};

void LookAtPlant(benchmark::State& state) {
    const int devices = static_cast<int>(state.range(0));
    const bool outside = state.range(1) != 0;
    const auto group = std::make_shared<CGroup>();
    std::vector<std::shared_ptr<CDevice>> plant;
    for (int i = 0; i < devices; ++i) {
        auto zone = CDevice::MakeWorkZone(group);
        zone->Caption.Set("Зона " + std::to_string(i));
        zone->AlarmBand.store(5);
        zone->AlarmDelay.store(3600);  // running, never raised: the rules' work without the file's
        zone->SetLinkCredit(3);
        CState live;
        live.Phase = kPhaseHold;
        live.Temperature2 = 600;
        live.Temperature = outside ? 620 : 601;
        zone->SetState(live);
        plant.push_back(zone);
    }
    const auto file =
        std::filesystem::temp_directory_path() / ("alarm-bench-" + std::to_string(::getpid()) + ".csv");
    AlarmJournal journal(file);
    FixedCounter counter;
    AlarmWatch watch(journal, counter);
    for (auto _ : state) watch.LookAt(plant);
    std::filesystem::remove(file);
    state.SetItemsProcessed(state.iterations() * devices);
}
BENCHMARK(LookAtPlant)->ArgsProduct({{128, 1152}, {0, 1}})->ArgNames({"devices", "outside"});

}  // namespace
