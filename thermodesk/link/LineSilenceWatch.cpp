/*
 * Collects per-address flags as AfterCommand reports each command, and CycleEnded folds them into
 * the lasting findings. A cycle is judged only if something was asked and CycleUnjudgeable was not
 * called. The per-cycle flags reset at every end, judged or not.
 */
#include "thermodesk/link/LineSilenceWatch.h"

#include <algorithm>
#include <utility>

namespace thermodesk {

void LineSilenceWatch::AfterCommand(std::uint8_t address, bool answered) {
    anyAsked_ = true;
    asked_[address] = true;
    if (!answered) return;
    answered_[address] = true;
    everAnswered_[address] = true;
}

LineNews LineSilenceWatch::CycleEnded(std::uint32_t nowMs) {
    LineNews news;
    const bool judge = anyAsked_ && judgeable_;
    const bool anyAnswered = std::ranges::any_of(answered_, [](bool a) { return a; });
    // An unjudged cycle resets the run just as an answered one does, so the silent cycles must be
    // judged ones in a row.
    silentCycles_ = judge && !anyAnswered ? silentCycles_ + 1 : 0;
    // The first cycle's start is unknown: its silence counts from its end.
    if (silentCycles_ == 1) silentSinceMs_ = lastCycleEndMs_.value_or(nowMs);
    lastCycleEndMs_ = nowMs;
    // Example with silent cycles ending at 400, 900 and 1500 ms: the count reaches 2 at 900, but
    // only 500 ms have passed since 400; at 1500, 1100 ms have passed, so the line is called
    // silent.
    if (silentCycles_ >= kSilentCycles && nowMs - silentSinceMs_ >= kSilentMs) {
        news.silenceBegan = !findings_.silent;
        findings_ = {true, {}};
    } else if (judge && anyAnswered) {
        news.silenceEnded = findings_.silent;
        findings_ = {};
        for (int address = 0; address < 256; ++address) {
            if (!asked_[address]) continue;
            if (everAnswered_[address]) continue;
            // This count is never reset, so an address is listed from its third such cycle on,
            // while named_ lets the news say it only once.
            if (++othersAnsweredCycles_[address] < kCyclesToName) continue;
            const auto a = static_cast<std::uint8_t>(address);
            findings_.neverAnswered.push_back(a);
            if (!std::exchange(named_[address], true)) news.newlyNeverAnswered.push_back(a);
        }
    }
    asked_ = {};
    answered_ = {};
    anyAsked_ = false;
    judgeable_ = true;
    return news;
}

}  // namespace thermodesk
