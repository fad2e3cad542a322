/*
 * Rate-limits the look-up of the port's other holders and reports only changes. Looks happen while
 * commands fail or while others were last reported, at most once per kLookAgainMs. An unchanged
 * list returns nothing.
 */
#include "thermodesk/link/SharedPortWatch.h"

namespace thermodesk {

std::optional<std::vector<serial::PortHolder>> SharedPortWatch::AfterCommand(bool failed, std::uint32_t nowMs,
                                                                             const LookUp& lookUp) {
    if (!failed && reported_.empty()) return std::nullopt;
    // Unsigned difference: the millisecond counter wraps.
    if (lastLookMs_ && nowMs - *lastLookMs_ < kLookAgainMs) return std::nullopt;
    lastLookMs_ = nowMs;
    std::vector<serial::PortHolder> holders = lookUp();
    if (holders == reported_) return std::nullopt;
    reported_ = std::move(holders);
    return reported_;
}

}  // namespace thermodesk
