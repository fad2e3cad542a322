#pragma once
// The controller's programs as last read or edited: 100 programs of 99 steps, each step with the
// millisecond-counter time it was read (0 = never). Allocated once per work zone; its heating sections
// share it.
// Threads: every entry is a single atomic word, so the polling thread (reads from the line) and the
// user-interface thread (step editor) may use it at the same time; an edit racing a read simply loses
// to whichever lands last, as one field write would.

#include <array>
#include <atomic>
#include <cstdint>

#include "thermodesk/model/StepRecord.h"

namespace thermodesk {

inline constexpr int kCachePrograms = 100;
inline constexpr int kCacheSteps = 99;

class ProgramCache final {
  public:
    ProgramCache() = default;
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;

    // Programs 1..100, steps 1..99; anything else is not in the cache.
    static bool Holds(int program, int step) {
        return program >= 1 && program <= kCachePrograms && step >= 1 && step <= kCacheSteps;
    }

    // A step outside the cache reads as an empty record and ignores writes.
    StepRecord Step(int program, int step) const;
    void SetStep(int program, int step, const StepRecord& record);

    // The read time, set to `nowMs` by StampStep.
    std::uint32_t ReadTime(int program, int step) const;
    void StampStep(int program, int step, std::uint32_t nowMs);
    // Whole seconds since the step was read, in unsigned 32-bit arithmetic (the counter wraps at 2^32).
    std::uint32_t StepAge(int program, int step, std::uint32_t nowMs) const;

    // The controller behind the cache changed: every record becomes all ones and as old as the counter
    // can tell, so nothing is shown until each step is read again.
    void MarkAllStale(std::uint32_t nowMs);

  private:
    static std::size_t Index(int program, int step) {
        return static_cast<std::size_t>(program - 1) * kCacheSteps + static_cast<std::size_t>(step - 1);
    }

    std::array<std::atomic<std::uint64_t>, kCachePrograms * kCacheSteps> steps_{};
    std::array<std::atomic<std::uint32_t>, kCachePrograms * kCacheSteps> readTimes_{};
};

}  // namespace thermodesk
