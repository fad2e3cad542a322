// The graph timer against the no-answer reset: once a device has been reset (credit 0, history
// emptied), no sample of the state from before may land in its history. Run under ThreadSanitizer too.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "thermodesk/model/CDevice.h"
#include "thermodesk/model/CGroup.h"

namespace {

using namespace thermodesk;

TEST(DeviceSampling, NoSampleLandsAfterTheNoAnswerReset) {
    const auto zone = CDevice::MakeWorkZone(std::make_shared<CGroup>());
    zone->Graph().SetDeviceRate(1);
    zone->Graph().SetGroupRate(1);
    std::atomic<bool> running{true};
    std::atomic<std::uint64_t> samplerTurns{0};
    std::thread sampler([&] {
        while (running.load()) {
            zone->SampleGraph();
            samplerTurns.fetch_add(1);
        }
    });
    const auto waitForTurns = [&](std::uint64_t turns) {
        const std::uint64_t from = samplerTurns.load();
        while (samplerTurns.load() < from + turns) std::this_thread::yield();
    };
    int lateSamples = 0;
    for (int round = 0; round < 300 && lateSamples == 0; ++round) {
        CState answering;
        answering.Temperature = 500.0f;
        zone->SetState(answering);
        zone->SetLinkCredit(1);
        waitForTurns(1);
        zone->SetLinkCredit(0);  // as the polling pass does before the reset
        zone->ResetForNoAnswer();
        waitForTurns(2);  // any sampling turn that began before the reset has ended
        lateSamples = zone->Graph().DeviceHistory().count;
    }
    running = false;
    sampler.join();
    EXPECT_EQ(lateSamples, 0) << "a sample landed in the history after the reset had emptied it";
}

}  // namespace
