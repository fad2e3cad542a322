#pragma once
// A device's live-graph data: its scale, its two sampling rates and two capped histories (one at the
// device's own speed, one at its group's), fed by the 10 ms graph timer.
// Threads: one small lock guards everything here. SampleGraph runs on the timer thread, the resets on
// the user-interface and polling threads, reads anywhere; nothing allocates while sampling.

#include <cstdint>
#include <mutex>
#include <vector>

#include "thermodesk/model/StateHistory.h"
#include "thermodesk/state/CState.h"

namespace thermodesk {

// The sample counter after one more sample. The drawing anchors its grid lines to the counter modulo
// 100 and counts back from it one column per sample; so instead of overflowing (after 2^31 samples,
// 248 days at the fastest speed) it steps back by a multiple of 100 to a value still far above the
// history's length.
std::int32_t NextSampleCount(std::int32_t count);

// A consistent copy of one history: the samples ever added since its reset (see NextSampleCount), and
// the newest samples.
struct HistoryView {
    int count = 0;
    std::vector<CState> samples;  // newest first
};

class CGraph final {
  public:
    CGraph() = default;
    CGraph(const CGraph&) = delete;
    CGraph& operator=(const CGraph&) = delete;

    float GraphMin() const;
    float GraphMax() const;
    // Keep GraphMin <= GraphMax: a minimum above the maximum raises the maximum to it, and a maximum
    // below the minimum lowers the minimum to it.
    void SetGraphMin(float value);
    void SetGraphMax(float value);

    std::uint32_t DeviceRate() const;
    std::uint32_t GroupRate() const;
    void SetDeviceRate(std::uint32_t ticks);
    void SetGroupRate(std::uint32_t ticks);

    // One timer tick for this device.
    void SampleGraph(const CState& state);
    void ResetDeviceHistory();
    void ResetGroupHistory();

    std::uint32_t Tick() const;
    // At most `maxSamples` of the newest samples.
    HistoryView DeviceHistory(std::size_t maxSamples = kHistoryCapacity) const;
    HistoryView GroupHistory(std::size_t maxSamples = kHistoryCapacity) const;

  private:
    static HistoryView View(const StateHistory& history, std::int32_t count, std::size_t maxSamples);

    mutable std::mutex mutex_;
    float graphMin_ = 0;
    float graphMax_ = 0;
    std::uint32_t deviceRate_ = 0;
    std::uint32_t groupRate_ = 0;
    std::uint32_t tick_ = 0;
    std::int32_t deviceCount_ = 0;
    std::int32_t groupCount_ = 0;
    StateHistory deviceHistory_;
    StateHistory groupHistory_;
};

}  // namespace thermodesk
