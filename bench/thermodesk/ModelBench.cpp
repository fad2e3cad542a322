// Costs inside the kernel: one graph sample (100 per second per answering device), one routine polling
// pass over 16 devices, and the memory one device takes.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "bench/thermodesk/NullChannel.h"
#include "thermodesk/link/SerialPass.h"
#include "thermodesk/model/CDevice.h"
#include "thermodesk/model/CGroup.h"

namespace {

using namespace thermodesk;

void SampleGraph(benchmark::State& state) {
    auto zone = CDevice::MakeWorkZone(std::make_shared<CGroup>());
    zone->Graph().SetDeviceRate(1);
    zone->Graph().SetGroupRate(1);
    CState sample;
    sample.Temperature = 500;
    for (auto _ : state) {
        zone->Graph().SampleGraph(sample);
        sample.Temperature += 0.0625f;
    }
}
BENCHMARK(SampleGraph);

// A host whose 16 devices all answer, so that a pass over empty queues queues one state read each.
class SixteenDevices final : public PassHost {
  public:
    CSequence<std::shared_ptr<CDevice>> devices;
    SixteenDevices() {
        auto group = std::make_shared<CGroup>();
        for (int i = 0; i < 16; ++i) {
            auto zone = CDevice::MakeWorkZone(group);
            zone->SetLinkCredit(3);
            devices.Append(zone);
        }
    }
    CSequence<std::shared_ptr<CDevice>>& Devices() override { return devices; }
    int Attempts() const override { return 3; }
    int Validity() const override { return 10; }
    std::optional<VisibleSteps> ShownSteps(const CDevice&) const override { return std::nullopt; }
    void OnNoAnswer(CDevice&) override {}
    std::uint32_t NowMs() const override { return 0; }
};

// Device choice over 16 queues plus the routine queuing, without any exchange (the served command is
// dropped by a carrier that only counts).
class CountingCarrier final : public CommandCarrier {
  public:
    bool Carry(CDevice&, const CCommand&) override { return true; }
};

void PassOverSixteenDevices(benchmark::State& state) {
    ErrorLog log("/dev/null");
    CComm port(std::make_unique<bench::NullChannel>(), log);
    SixteenDevices host;
    CountingCarrier carrier;
    SerialPass pass(port, carrier, host);
    for (auto _ : state) benchmark::DoNotOptimize(pass.Run(std::stop_token{}));
}
BENCHMARK(PassOverSixteenDevices);

// Heap bytes of one device with full graph histories, a queue and its texts; a work zone also holds
// its program cache, reported apart.
void MemoryPerDevice(benchmark::State& state) {
    constexpr int kDevices = 100;
    std::vector<std::shared_ptr<CDevice>> zones, sections;
    double zoneBytes = 0;
    double sectionBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        zones.clear();
        sections.clear();
        auto group = std::make_shared<CGroup>();
        const auto before = mallinfo2().uordblks;
        for (int i = 0; i < kDevices; ++i) {
            auto zone = CDevice::MakeWorkZone(group);
            zone->Caption.Set("Рабочая зона №1 печи закалки (%T) %P %S %E");
            for (int s = 0; s < 2100; ++s) zone->Graph().SampleGraph(CState{});
            zone->Append(kReadState, 0, 0);
            zones.push_back(zone);
        }
        const auto afterZones = mallinfo2().uordblks;
        for (int i = 0; i < kDevices; ++i) {
            auto section = CDevice::MakeSection(zones[static_cast<std::size_t>(i)]);
            section->Caption.Set("Нагревательная секция №1 (%T)");
            section->Append(kReadState, 0, 0);
            sections.push_back(section);
        }
        const auto afterSections = mallinfo2().uordblks;
        zoneBytes = static_cast<double>(afterZones - before) / kDevices;
        sectionBytes = static_cast<double>(afterSections - afterZones) / kDevices;
        state.ResumeTiming();
    }
    state.counters["zone_bytes"] = zoneBytes;
    state.counters["zone_bytes_without_cache"] = zoneBytes - static_cast<double>(sizeof(ProgramCache));
    state.counters["section_bytes"] = sectionBytes;
    state.counters["program_cache_bytes"] = static_cast<double>(sizeof(ProgramCache));
}
BENCHMARK(MemoryPerDevice)->Iterations(3);

}  // namespace
