/*
 * Checks that the periodic timer ticks only between Start and Stop, starts again after being
 * stopped, and that Stop returns only after a tick already in progress has finished.
 */
#include "common/time/PeriodicTimer.h"

#include <gtest/gtest.h>

#include <atomic>

#include "tests/thermodesk/kernel/KernelTestSupport.h"

namespace {

using kernel_testing::WaitUntil;

TEST(PeriodicTimer, TicksUntilStoppedAndStartsAgain) {
    std::atomic<int> ticks{0};
    timekeeping::PeriodicTimer timer(std::chrono::milliseconds(2), [&] { ticks.fetch_add(1); });
    EXPECT_FALSE(timer.Running());
    timer.Start();
    EXPECT_TRUE(WaitUntil([&] { return ticks.load() >= 5; }));
    timer.Stop();
    const int stopped = ticks.load();
    // About ten periods pass with no new tick.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ticks.load(), stopped);
    timer.Start();
    EXPECT_TRUE(WaitUntil([&] { return ticks.load() >= stopped + 3; }));
}

TEST(PeriodicTimer, StopWaitsForARunningTick) {
    std::atomic<bool> inTick{false};
    std::atomic<bool> finished{false};
    timekeeping::PeriodicTimer timer(std::chrono::milliseconds(1), [&] {
        inTick = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        finished = true;
    });
    timer.Start();
    ASSERT_TRUE(WaitUntil([&] { return inTick.load(); }));
    // Stop is called while the 30 ms tick is still sleeping. Finding finished set right after
    // proves that Stop blocked until the callback returned.
    timer.Stop();
    EXPECT_TRUE(finished.load());
}

}  // namespace
