// The live graph's drawing as the 200 ms refresh runs it: a 1600 x 400 group view of 8 work zones, each
// with a full group history (2000 samples). Target: well under 2 ms per draw.

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "thermodesk/console/graph/GraphPicture.h"
#include "thermodesk/model/CGroup.h"
#include "thermodesk/ui/graph/GraphImage.h"

namespace {

using namespace thermodesk;

std::shared_ptr<CGroup> EightZonesWithFullHistories() {
    auto group = std::make_shared<CGroup>();
    group->GraphSpd.store(1);
    for (int z = 0; z < 8; ++z) {
        auto zone = CDevice::MakeWorkZone(group);
        group->Devices().Append(zone);
        zone->SetLinkCredit(3);
        zone->Color.store(0x00203040 * (z + 1));
        zone->Graph().SetDeviceRate(1);
        zone->Graph().SetGroupRate(1);
        for (int t = 0; t < 2 * static_cast<int>(kHistoryCapacity); ++t) {
            CState state;
            state.Temperature = static_cast<float>(500 + 300 * std::sin(t / (40.0 + 7 * z)));
            zone->Graph().SampleGraph(state);
        }
    }
    return group;
}

void GroupGraphDraw(benchmark::State& state) {
    const auto group = EightZonesWithFullHistories();
    const ui::GraphStyle style{QColor(240, 240, 240), QGuiApplication::font(), 1.0};
    QImage image;
    for (auto _ : state) {
        ui::DrawGraph(image, graph::GroupGraph(*group, 1600, 400), style);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(GroupGraphDraw)->Unit(benchmark::kMicrosecond);

// The part without Qt: copying the histories and working out the rows and labels.
void GroupGraphPicture(benchmark::State& state) {
    const auto group = EightZonesWithFullHistories();
    for (auto _ : state) benchmark::DoNotOptimize(graph::GroupGraph(*group, 1600, 400));
}
BENCHMARK(GroupGraphPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
