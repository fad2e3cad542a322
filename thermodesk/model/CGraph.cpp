/*
 * Keeps a device's graph scale, sampling rates and two histories under one mutex. SampleGraph
 * pushes a state into the device history every deviceRate_ ticks and into the group history every
 * groupRate_ ticks, advancing each sample counter through NextSampleCount. The views copy the
 * newest samples together with their counter under the same lock, so drawing gets a matching pair.
 */
#include "thermodesk/model/CGraph.h"

#include <algorithm>
#include <limits>

namespace thermodesk {

std::int32_t NextSampleCount(std::int32_t count) {
    constexpr std::int32_t kRewind = 2'000'000'000;
    static_assert(kRewind % 100 == 0 &&
                  std::numeric_limits<std::int32_t>::max() - kRewind > 2 * kHistoryCapacity);
    // At the int32 maximum 2147483647 the result is 147483648, exactly kRewind below the
    // 2147483648 that counting would reach, so the value modulo 100 still advances by one and the
    // static_assert keeps it above twice the history capacity.
    return count < std::numeric_limits<std::int32_t>::max() ? count + 1 : count - (kRewind - 1);
}

float CGraph::GraphMin() const {
    std::lock_guard lock(mutex_);
    return graphMin_;
}

float CGraph::GraphMax() const {
    std::lock_guard lock(mutex_);
    return graphMax_;
}

void CGraph::SetGraphMin(float value) {
    std::lock_guard lock(mutex_);
    graphMin_ = value;
    if (graphMin_ > graphMax_) graphMax_ = graphMin_;
}

void CGraph::SetGraphMax(float value) {
    std::lock_guard lock(mutex_);
    graphMax_ = value;
    if (graphMax_ < graphMin_) graphMin_ = graphMax_;
}

std::uint32_t CGraph::DeviceRate() const {
    std::lock_guard lock(mutex_);
    return deviceRate_;
}

std::uint32_t CGraph::GroupRate() const {
    std::lock_guard lock(mutex_);
    return groupRate_;
}

void CGraph::SetDeviceRate(std::uint32_t ticks) {
    std::lock_guard lock(mutex_);
    deviceRate_ = ticks;
}

void CGraph::SetGroupRate(std::uint32_t ticks) {
    std::lock_guard lock(mutex_);
    groupRate_ = ticks;
}

void CGraph::SampleGraph(const CState& state) {
    std::lock_guard lock(mutex_);
    // A rate of 0 stops sampling; with rate 3, ticks 0, 3 and 6 store a sample.
    if (deviceRate_ == 0) return;
    if (tick_ % deviceRate_ == 0) {
        deviceHistory_.PushFront(state);
        deviceCount_ = NextSampleCount(deviceCount_);
    }
    if (groupRate_ == 0) return;
    if (tick_ % groupRate_ == 0) {
        groupHistory_.PushFront(state);
        groupCount_ = NextSampleCount(groupCount_);
    }
    ++tick_;
}

void CGraph::ResetDeviceHistory() {
    std::lock_guard lock(mutex_);
    // The tick restarts too, so the next sample lands in the device history at once.
    tick_ = 0;
    deviceCount_ = 0;
    deviceHistory_.Clear();
}

void CGraph::ResetGroupHistory() {
    std::lock_guard lock(mutex_);
    groupCount_ = 0;
    groupHistory_.Clear();
}

std::uint32_t CGraph::Tick() const {
    std::lock_guard lock(mutex_);
    return tick_;
}

HistoryView CGraph::DeviceHistory(std::size_t maxSamples) const {
    std::lock_guard lock(mutex_);
    return View(deviceHistory_, deviceCount_, maxSamples);
}

HistoryView CGraph::GroupHistory(std::size_t maxSamples) const {
    std::lock_guard lock(mutex_);
    return View(groupHistory_, groupCount_, maxSamples);
}

HistoryView CGraph::View(const StateHistory& history, std::int32_t count, std::size_t maxSamples) {
    HistoryView view;
    view.count = count;
    // Never copies more than the history holds, whatever maxSamples asks.
    const std::size_t n = std::min(history.Size(), maxSamples);
    view.samples.reserve(n);
    for (std::size_t i = 0; i < n; ++i) view.samples.push_back(*history.At(i));
    return view;
}

}  // namespace thermodesk
