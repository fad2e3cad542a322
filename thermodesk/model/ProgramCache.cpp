/*
 * Keeps each step and its read time in two parallel atomic arrays; out-of-range numbers read as an
 * empty record or time 0, and writes to them are dropped.
 */
#include "thermodesk/model/ProgramCache.h"

namespace thermodesk {

StepRecord ProgramCache::Step(int program, int step) const {
    if (!Holds(program, step)) return {};
    // Program 2, step 3 is entry (2 - 1) * 99 + (3 - 1) = 101.
    return StepRecord::Unpack(steps_[Index(program, step)].load(std::memory_order_relaxed));
}

void ProgramCache::SetStep(int program, int step, const StepRecord& record) {
    if (!Holds(program, step)) return;
    steps_[Index(program, step)].store(record.Pack(), std::memory_order_relaxed);
}

std::uint32_t ProgramCache::ReadTime(int program, int step) const {
    if (!Holds(program, step)) return 0;
    return readTimes_[Index(program, step)].load(std::memory_order_relaxed);
}

void ProgramCache::StampStep(int program, int step, std::uint32_t nowMs) {
    if (!Holds(program, step)) return;
    readTimes_[Index(program, step)].store(nowMs, std::memory_order_relaxed);
}

std::uint32_t ProgramCache::StepAge(int program, int step, std::uint32_t nowMs) const {
    // Read at 4294963200 and asked at 4096 after the counter wrapped, the difference is 8192 ms
    // and the age 8 s.
    return (nowMs - ReadTime(program, step)) / 1000u;
}

void ProgramCache::MarkAllStale(std::uint32_t nowMs) {
    // StepAge then reports 2147483 s for every step.
    const std::uint32_t oldest = nowMs - 0x80000000u;  // the largest age the wrapping counter can tell
    for (auto& step : steps_) step.store(~std::uint64_t{0}, std::memory_order_relaxed);
    for (auto& time : readTimes_) time.store(oldest, std::memory_order_relaxed);
}

}  // namespace thermodesk
