#pragma once
// What the controllers' silence says about the line, judged once per routine polling cycle (from one
// queueing of the routine commands to the next, in which every enabled device is asked at least once):
// no controller answered in kSilentCycles whole cycles in a row lasting kSilentMs at least: the line
// itself is silent (cable, A/B, rate, RTS); others answered while an address has not answered once in
// kCyclesToName such cycles since the start: that address is wrong or its controller is not on the line. A
// cycle in which the port failed, or bytes came that no read took (replies after the read time-out), tells
// nothing of the controllers and is not judged. Threads: the polling thread.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace thermodesk {

struct LineFindings {
    bool silent = false;                      // no controller answered in the last judged cycle
    std::vector<std::uint8_t> neverAnswered;  // ascending; only while others answer

    friend bool operator==(const LineFindings&, const LineFindings&) = default;
};

// What a judged cycle changed, to be said once.
struct LineNews {
    bool silenceBegan = false;
    bool silenceEnded = false;
    std::vector<std::uint8_t> newlyNeverAnswered;  // ascending; each address said once in a run

    bool Any() const { return silenceBegan || silenceEnded || !newlyNeverAnswered.empty(); }
};

class LineSilenceWatch final {
  public:
    // Cycles in which others answered before an address that never did is named: a controller that is
    // still starting up or misses a reply now and then is not.
    static constexpr int kCyclesToName = 3;
    // A reply that comes after its read gave up shows only at a later request, which may be in the next
    // cycle or, with very short time-outs, several cycles on: the time and one cycle more tell such a
    // line from a silent one.
    static constexpr int kSilentCycles = 2;
    static constexpr std::uint32_t kSilentMs = 1000;

    // A command to the controller at `address` was carried out on a usable port.
    void AfterCommand(std::uint8_t address, bool answered);
    // The port failed, was not open, or bytes came that no read took during this cycle.
    void CycleUnjudgeable() { judgeable_ = false; }
    // The routine commands are queued again at `nowMs` (the millisecond counter): the cycle that ends is
    // judged.
    LineNews CycleEnded(std::uint32_t nowMs);

    const LineFindings& Findings() const { return findings_; }

  private:
    std::array<bool, 256> asked_{};
    std::array<bool, 256> answered_{};
    std::array<bool, 256> everAnswered_{};
    std::array<int, 256>
        othersAnsweredCycles_{};  // judged cycles with others answering, while never answering
    std::array<bool, 256> named_{};
    int silentCycles_ = 0;  // judged cycles in a row without an answer
    std::uint32_t silentSinceMs_ = 0;
    std::optional<std::uint32_t> lastCycleEndMs_;
    bool anyAsked_ = false;
    bool judgeable_ = true;
    LineFindings findings_;
};

}  // namespace thermodesk
