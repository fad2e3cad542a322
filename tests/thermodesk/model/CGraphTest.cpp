/*
 * Tests the graph model: the scale limits, and sampling on a shared tick into a device history and
 * a group history. Each history has its own rate, is kept newest first and is capped at
 * kHistoryCapacity, while its count includes every sample taken. NextSampleCount is tested on its
 * own for how a counter steps past the top of int32.
 */
#include "thermodesk/model/CGraph.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using thermodesk::CGraph;
using thermodesk::CState;
using thermodesk::kHistoryCapacity;
using thermodesk::NextSampleCount;

// Fills every field with a distinct non-zero value, so a field lost or swapped when a sample is
// packed into the ring makes two states unequal.
CState At(float temperature) {
    CState s;
    s.Temperature = temperature;
    s.PhaseTime = 0xABCDEF;
    s.Program = 3;
    s.Step = 2;
    s.Phase = 0x20;
    s.Error = 7;
    s.Temperature2 = -1.5f;
    return s;
}

TEST(CGraph, ScaleSettersKeepMinimumBelowMaximum) {
    CGraph g;
    g.SetGraphMin(100);  // above the maximum 0: the maximum follows
    EXPECT_EQ(g.GraphMax(), 100);
    g.SetGraphMax(50);  // below the minimum: the minimum follows
    EXPECT_EQ(g.GraphMin(), 50);
    EXPECT_EQ(g.GraphMax(), 50);
    g.SetGraphMax(1000);
    g.SetGraphMin(0);
    EXPECT_EQ(g.GraphMin(), 0);
    EXPECT_EQ(g.GraphMax(), 1000);
}

TEST(CGraph, SamplesAtTheDeviceAndGroupRates) {
    CGraph g;
    g.SetDeviceRate(3);
    g.SetGroupRate(5);
    for (int tick = 0; tick < 15; ++tick) g.SampleGraph(At(static_cast<float>(tick)));
    const auto device = g.DeviceHistory();
    const auto group = g.GroupHistory();
    // A history samples on ticks divisible by its rate. With rate 3 over ticks 0 to 14 that gives
    // 0, 3, 6, 9 and 12.
    EXPECT_EQ(device.count, 5);  // ticks 0 3 6 9 12
    EXPECT_EQ(group.count, 3);   // ticks 0 5 10
    ASSERT_EQ(device.samples.size(), 5u);
    EXPECT_EQ(device.samples.front(), At(12));
    EXPECT_EQ(device.samples.back(), At(0));
    EXPECT_EQ(group.samples.front(), At(10));
    EXPECT_EQ(g.Tick(), 15u);
}

TEST(CGraph, ZeroRatesStopSamplingAndTheTick) {
    CGraph none;
    none.SampleGraph(At(1));
    EXPECT_EQ(none.DeviceHistory().count, 0);
    EXPECT_EQ(none.Tick(), 0u);

    CGraph deviceOnly;
    deviceOnly.SetDeviceRate(1);
    deviceOnly.SampleGraph(At(1));
    deviceOnly.SampleGraph(At(2));
    EXPECT_EQ(deviceOnly.DeviceHistory().count, 2);  // the tick stays 0, so every call samples
    EXPECT_EQ(deviceOnly.GroupHistory().count, 0);
    EXPECT_EQ(deviceOnly.Tick(), 0u);
}

TEST(CGraph, HistoriesKeepTheNewest2000SamplesNewestFirst) {
    CGraph g;
    g.SetDeviceRate(1);
    g.SetGroupRate(1);
    for (int i = 1; i <= 2500; ++i) g.SampleGraph(At(static_cast<float>(i)));
    const auto device = g.DeviceHistory();
    // count includes all 2500 samples taken, while the ring keeps only the newest 2000, numbers
    // 2500 down to 501.
    EXPECT_EQ(device.count, 2500);
    ASSERT_EQ(device.samples.size(), 2000u);
    EXPECT_EQ(device.samples.front().Temperature, 2500);
    EXPECT_EQ(device.samples.back().Temperature, 501);
    EXPECT_EQ(device.samples.back(), At(501));  // every field survives the packed ring
    // The argument limits the copy to that many of the newest samples.
    EXPECT_EQ(g.DeviceHistory(10).samples.size(), 10u);
}

TEST(CGraph, ResetsEmptyOneHistoryEach) {
    CGraph g;
    g.SetDeviceRate(1);
    g.SetGroupRate(1);
    for (int i = 0; i < 4; ++i) g.SampleGraph(At(1));
    g.ResetDeviceHistory();
    EXPECT_EQ(g.DeviceHistory().count, 0);
    EXPECT_TRUE(g.DeviceHistory().samples.empty());
    // Resetting the device history also sets the tick back to 0, while the group history keeps its
    // 4 samples.
    EXPECT_EQ(g.Tick(), 0u);
    EXPECT_EQ(g.GroupHistory().count, 4);
    g.ResetGroupHistory();
    EXPECT_EQ(g.GroupHistory().count, 0);
    EXPECT_TRUE(g.GroupHistory().samples.empty());
}

TEST(CGraph, SampleCountersStepBackInsteadOfOverflowingAndKeepTheirGrid) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 1}, {99, 100}, {kMax - 1, kMax}};
    for (const auto& [count, next] : cases) EXPECT_EQ(NextSampleCount(count), next) << count;
    const std::int32_t wrapped = NextSampleCount(kMax);
    // kMax + 1 is 2147483648, which leaves 48 modulo 100, so the stepped-back value must also
    // leave 48.
    EXPECT_EQ(wrapped % 100, (static_cast<std::int64_t>(kMax) + 1) % 100) << "grid lines keep their columns";
    EXPECT_GT(wrapped - static_cast<std::int32_t>(kHistoryCapacity), 0)
        << "every drawn column keeps a positive counter";
    // After stepping back, counting resumes by one.
    EXPECT_EQ(NextSampleCount(wrapped), wrapped + 1);
}

}  // namespace
