// Many searches and tests on a real worker thread, stopped at random moments or abandoned by destroying
// the probe mid-run, with the owner's thread taking events in as a window's event loop would. Run under
// ThreadSanitizer, it shows that the worker and the owner share nothing but the posted events.

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>

#include "lineprobe/core/CLineProbe.h"
#include "tests/lineprobe/core/FakeBus.h"

namespace {

using lineprobe::CLineProbe;
using lineprobe::FinishedEvent;
using lineprobe::PortChoice;
using lineprobe::ProbeEvent;
using lineprobe_test::Behaviour;
using lineprobe_test::FakeBus;
using lineprobe_test::FakeReplyClock;

// The owner's event queue.
class EventQueue {
  public:
    void Push(ProbeEvent event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        arrived_.notify_one();
    }
    ProbeEvent Pop() {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return !events_.empty(); });
        ProbeEvent event = std::move(events_.front());
        events_.pop_front();
        return event;
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<ProbeEvent> events_;
};

void MakeLine(FakeBus& bus) {
    bus.Add(0x10);
    bus.Add(0x11, Behaviour::EveryNth, 2);
    bus.Add(0x12, Behaviour::BadChecksum);
    bus.Add(0x7F, Behaviour::Silent);
}

TEST(LineProbeStress, RunsStoppedAtRandomMomentsLeaveAConsistentWindow) {
    std::mt19937 random(7);
    FakeReplyClock clock;
    FakeBus bus(&clock);
    MakeLine(bus);
    EventQueue queue;
    CLineProbe probe(bus, clock, [&](ProbeEvent event) { queue.Push(std::move(event)); });
    probe.ClickCom();
    ASSERT_FALSE(probe.TakeDialogValues(PortChoice{1, "/tmp/fake", 9, false, false}));

    for (int round = 0; round < 200; ++round) {
        if (probe.State().Found.any() && round % 2 == 1) {
            probe.StartTest();
        } else {
            probe.StartSearch();
        }
        ASSERT_TRUE(probe.Busy());
        const int stopAfter = std::uniform_int_distribution<int>(0, 400)(random);
        for (int taken = 0;; ++taken) {
            const ProbeEvent event = queue.Pop();
            const bool finished = std::holds_alternative<FinishedEvent>(event);
            EXPECT_FALSE(probe.Apply(event));
            if (finished) break;
            if (taken == stopAfter) probe.Stop();
            (void)probe.View();
        }
        EXPECT_FALSE(probe.Busy());
        const auto view = probe.View();
        EXPECT_TRUE(view.com.enabled);
        EXPECT_TRUE(view.search.enabled);
        EXPECT_EQ(view.test.enabled, probe.State().Found.any());
    }
}

TEST(LineProbeStress, DestroyingTheProbeMidRunStopsAndJoinsTheWorker) {
    for (int round = 0; round < 200; ++round) {
        FakeReplyClock clock;
        FakeBus bus(&clock);
        MakeLine(bus);
        EventQueue queue;
        {
            CLineProbe probe(bus, clock, [&](ProbeEvent event) { queue.Push(std::move(event)); });
            probe.ClickCom();
            ASSERT_FALSE(probe.TakeDialogValues(PortChoice{1, "/tmp/fake", 9, false, false}));
            probe.StartSearch();
        }
        // The worker is gone: its last event is the one that ended the run.
        ProbeEvent last = queue.Pop();
        while (!std::holds_alternative<FinishedEvent>(last)) last = queue.Pop();
        EXPECT_LE(bus.exchanges, 2 * 128);
    }
}

}  // namespace
