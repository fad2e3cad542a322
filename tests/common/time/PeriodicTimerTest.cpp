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
    timer.Stop();
    EXPECT_TRUE(finished.load());
}

// A tick that comes late: a sampling timer drops what it missed and keeps its rhythm; the logging timer
// makes every missed tick up at once (each is a protocol row), but no more than a few.
TEST(PeriodicTimer, LateTicksAreSkippedOrMadeUp) {
    using std::chrono::milliseconds;
    using timekeeping::LateTicks;
    const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    struct Case {
        const char* name;
        int nowMs;  // when the tick due at t0 ended
        LateTicks late;
        int nextMs;
    };
    const Case cases[] = {
        {"on time", 300, LateTicks::Skip, 1000},
        {"on time, made up", 300, LateTicks::MakeUp, 1000},
        {"2.5 ticks late, skipped", 2500, LateTicks::Skip, 3000},
        {"2.5 ticks late, made up: the next at once", 2500, LateTicks::MakeUp, 1000},
        {"just at the next tick, made up", 1000, LateTicks::MakeUp, 1000},
        {"ten ticks late: only the last few made up", 10500, LateTicks::MakeUp, 10500 - 4000},
    };
    for (const auto& c : cases) {
        const auto next = timekeeping::NextDue(t0, t0 + milliseconds(c.nowMs), milliseconds(1000), c.late);
        EXPECT_EQ(std::chrono::duration_cast<milliseconds>(next - t0).count(), c.nextMs) << c.name;
    }
}

}  // namespace
