#pragma once
// A group and its work zones with histories sampled as the 10 ms timer would, for the graph tests.

#include <functional>
#include <memory>

#include "thermodesk/model/CGroup.h"

namespace graph_testing {

struct Plant {
    std::shared_ptr<thermodesk::CGroup> group = std::make_shared<thermodesk::CGroup>();

    // An answering work zone on the scale 0..1000 at `rate` ticks per device sample; its group rate is
    // the group's GraphSpd.
    std::shared_ptr<thermodesk::CDevice> AddZone(std::uint32_t rate, std::int32_t color) {
        auto zone = thermodesk::CDevice::MakeWorkZone(group);
        group->Devices().Append(zone);
        zone->SetLinkCredit(3);
        zone->Color.store(color);
        zone->Graph().SetGraphMax(1000);
        zone->Graph().SetGraphMin(0);
        zone->Graph().SetDeviceRate(rate);
        zone->Graph().SetGroupRate(static_cast<std::uint32_t>(group->GraphSpd.load()));
        return zone;
    }
};

// `ticks` timer ticks; tick t samples the temperature temperatureAt(t).
inline void Sample(thermodesk::CDevice& device, int ticks, const std::function<float(int)>& temperatureAt) {
    for (int t = 0; t < ticks; ++t) {
        thermodesk::CState state;
        state.Temperature = temperatureAt(t);
        device.Graph().SampleGraph(state);
    }
}

inline void SampleConstant(thermodesk::CDevice& device, int ticks, float temperature) {
    Sample(device, ticks, [temperature](int) { return temperature; });
}

}  // namespace graph_testing
