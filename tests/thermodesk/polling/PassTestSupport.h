/*
 * Lets a driver test run passes against fields it sets itself: it adds zones with AddZone, sets
 * the public fields, moves time by storing into counter.now, and after the pass reads noAnswer.
 * Every override only returns or records one of these fields.
 */
#pragma once
// A pass host for driver tests: a device list with one group, settable Attempts, Validity, selection
// and counter, and a record of the devices reported as no longer answering.

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "common/time/Clock.h"
#include "thermodesk/model/CGroup.h"
#include "thermodesk/polling/PassHost.h"

namespace pass_testing {

class SettableCounter final : public timekeeping::MillisecondCounter {
  public:
    // Atomic, so a test can move time on one thread while NowMs reads it on another; it starts at
    // 1, not 0.
    std::atomic<std::uint32_t> now{1};
    std::uint32_t NowMs() const override { return now.load(); }
};

class TestHost final : public thermodesk::PassHost {
  public:
    thermodesk::CSequence<std::shared_ptr<thermodesk::CDevice>> devices;
    std::shared_ptr<thermodesk::CGroup> group = std::make_shared<thermodesk::CGroup>();
    int attempts = 3;
    int validity = 10;
    const thermodesk::CDevice* selected = nullptr;
    thermodesk::VisibleSteps shown;
    SettableCounter counter;
    std::vector<thermodesk::CDevice*> noAnswer;

    std::shared_ptr<thermodesk::CDevice> AddZone(
        std::uint8_t address, const timekeeping::WallClock& clock = timekeeping::SystemWall()) {
        // Every zone is made with the host's single group, so all added devices share that one
        // group.
        auto zone = thermodesk::CDevice::MakeWorkZone(group, clock);
        zone->SetAddress(address);
        zone->Graph().SetDeviceRate(1);
        devices.Append(zone);
        return zone;
    }

    thermodesk::CSequence<std::shared_ptr<thermodesk::CDevice>>& Devices() override { return devices; }
    int Attempts() const override { return attempts; }
    int Validity() const override { return validity; }
    std::optional<thermodesk::VisibleSteps> ShownSteps(const thermodesk::CDevice& device) const override {
        // Compared by identity, not equality: only the very object stored in selected gets steps,
        // and while selected is null no device does.
        if (&device != selected) return std::nullopt;
        return shown;
    }
    // Kept in call order with repeats, so a device reported twice is listed twice.
    void OnNoAnswer(thermodesk::CDevice& device) override { noAnswer.push_back(&device); }
    std::uint32_t NowMs() const override { return counter.NowMs(); }
};

}  // namespace pass_testing
