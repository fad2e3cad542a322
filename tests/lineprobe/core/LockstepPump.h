#pragma once
// Stands in for the window's event loop: takes the worker's events in on the test thread one at a time,
// and the worker waits until each one has been taken in and reacted to, so a test decides exactly where
// in a run a stop or a check happens.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "lineprobe/core/CLineProbe.h"

namespace lineprobe_test {

class LockstepPump {
  public:
    lineprobe::CLineProbe::Post Post() {
        return [this](lineprobe::ProbeEvent event) { Hand(std::move(event)); };
    }

    // Takes in events until the run has finished; `each` sees the probe after every event.
    // Returns the alerts the run raised.
    std::vector<lineprobe::Alert> RunToEnd(
        lineprobe::CLineProbe& probe, const std::function<void(const lineprobe::ProbeEvent&)>& each = {}) {
        std::vector<lineprobe::Alert> alerts;
        for (;;) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return slot_.has_value() && !taken_; });
            const lineprobe::ProbeEvent event = *slot_;
            taken_ = true;
            const bool finished = std::holds_alternative<lineprobe::FinishedEvent>(event);
            lock.unlock();
            // The worker ends after its last event; it must be let go before the probe joins it.
            if (finished) Release();
            if (auto alert = probe.Apply(event)) alerts.push_back(*alert);
            if (each) each(event);
            if (finished) return alerts;
            Release();
        }
    }

  private:
    void Hand(lineprobe::ProbeEvent event) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !slot_.has_value(); });
        slot_ = std::move(event);
        taken_ = false;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !slot_.has_value(); });
    }

    void Release() {
        std::lock_guard lock(mutex_);
        slot_.reset();
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<lineprobe::ProbeEvent> slot_;
    bool taken_ = false;
};

}  // namespace lineprobe_test
