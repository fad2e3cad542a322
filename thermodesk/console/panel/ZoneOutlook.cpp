/*
 * Estimates what is left of a running work zone's program. GatherOutlookFacts collects the
 * controller's state, the hold and rate units, and the cached step records from the running step
 * onward; a stale record is stored as an empty optional. ZoneOutlookFor turns these facts into
 * texts: the setpoint, the time left on hold or to reach the setpoint, and the clock time the
 * program ends. A record not known yet gives the pending text. A duration that cannot be known at
 * all, because of the "units" unit or a zero rate on a real ramp, gives an empty text.
 */
#include "thermodesk/console/panel/ZoneOutlook.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "common/text/Numbers.h"
#include "thermodesk/model/CDevice.h"
#include "thermodesk/model/ProgramCache.h"

namespace thermodesk {
namespace {

// Seconds in one hold or rate unit (1 seconds, 2 minutes, 3 hours); 0 "units" has no known length.
std::optional<double> UnitSeconds(std::uint8_t unit) {
    switch (unit) {
        case 1:
            return 1.0;
        case 2:
            return 60.0;
        case 3:
            return 3600.0;
        default:
            return std::nullopt;
    }
}

// The hours unit keeps its holds in tenths.
std::optional<double> HoldSeconds(const StepRecord& step, std::uint8_t holdUnit) {
    const auto unit = UnitSeconds(holdUnit);
    if (!unit) return std::nullopt;
    // Hold 25 with hours is 2.5 × 3600 = 9000 s.
    return step.Hold * (holdUnit == 3 ? 0.1 : 1.0) * *unit;
}

std::optional<double> RampSeconds(double from, double to, const StepRecord& step, std::uint8_t speedUnit) {
    const double distance = std::abs(to - from);
    // A ramp of zero distance takes no time even when the unit or rate is unknown.
    if (distance == 0) return 0.0;
    const auto unit = UnitSeconds(speedUnit);
    if (!unit || step.Rate == 0) return std::nullopt;
    // From 700 to 850 °C at rate 50 (5.0 °C per minute) takes 150 / 5 × 60 = 1800 s.
    return distance / (step.Rate * 0.1) * *unit;
}

std::string InUnit(double seconds, std::uint8_t unit) {
    switch (unit) {
        case 1:
            // The duration is shown in the unit the controller uses: 1800 s in minutes gives "30.0
            // мин.".
            return text::Format("%.0f сек.", seconds);
        case 2:
            return text::Format("%.1f мин.", seconds / 60.0);
        case 3:
            return text::Format("%.2f час.", seconds / 3600.0);
        default:
            return {};
    }
}

std::string ClockAfter(const timekeeping::LocalDateTime& now, double seconds) {
    using namespace std::chrono;
    const sys_days today{year{now.year} / month{static_cast<unsigned>(now.month)} /
                         day{static_cast<unsigned>(now.day)}};
    const auto start = today + hours{now.hour} + minutes{now.minute} + std::chrono::seconds{now.second};
    // Whole seconds after rounding; the clock is built from the date so that midnight can be
    // crossed.
    const auto end = start + std::chrono::seconds{std::llround(seconds)};
    const sys_days endDay = floor<days>(end);
    const hh_mm_ss clock{end - endDay};
    // The same day shows only "HH:MM". A later day adds day and month: 23:30 plus 5400 s gives the
    // next day's date with 01:00.
    if (endDay == today) {
        return text::Format("%02i:%02i", static_cast<int>(clock.hours().count()),
                            static_cast<int>(clock.minutes().count()));
    }
    const year_month_day date{endDay};
    return text::Format("%02u.%02u %02i:%02i", static_cast<unsigned>(date.day()),
                        static_cast<unsigned>(date.month()), static_cast<int>(clock.hours().count()),
                        static_cast<int>(clock.minutes().count()));
}

// What is left of the running step: the rest of the ramp (when heating or cooling) and the hold.
std::optional<double> RunningStepSeconds(const OutlookFacts& facts, const StepRecord& step) {
    const auto hold = HoldSeconds(step, facts.holdUnit);
    if (!hold) return std::nullopt;
    // Time on phase in seconds, from the same 24-bit count of sixteenths the panel shows.
    const double onPhase = (facts.state.PhaseTime & 0xFFFFFFu) / 16.0;
    const double temperature = facts.state.Temperature;
    switch (facts.state.Phase) {
        case kPhaseHold:
            // On hold only the rest of the hold is left, never less than 0.
            return std::max(0.0, *hold - onPhase);
        case kPhaseHeating: {
            // The ramp runs from the current temperature. A zone already above its setpoint while
            // heating gets distance 0, and then the full hold is added.
            const auto ramp = RampSeconds(std::min<double>(temperature, step.Setpoint), step.Setpoint, step,
                                          facts.speedUnit);
            return ramp ? std::optional(*ramp + *hold) : std::nullopt;
        }
        case kPhaseCooling: {
            const auto ramp = RampSeconds(std::max<double>(temperature, step.Setpoint), step.Setpoint, step,
                                          facts.speedUnit);
            return ramp ? std::optional(*ramp + *hold) : std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// Pending when a step is not known yet, empty when the time cannot be known at all.
std::string EndText(const OutlookFacts& facts, const StepRecord& running) {
    auto total = RunningStepSeconds(facts, running);
    if (!total) return {};
    double from = running.Setpoint;
    // Index 0 is the running step, already counted. Each later step ramps from the previous
    // setpoint and then holds, until an empty step ends the program.
    for (std::size_t i = 1; i < facts.steps.size(); ++i) {
        // An unknown step gives the pending text rather than a time that is too short.
        if (!facts.steps[i]) return kOutlookPending;
        const StepRecord& step = *facts.steps[i];
        if (step.Empty()) break;
        const auto ramp = RampSeconds(from, step.Setpoint, step, facts.speedUnit);
        const auto hold = HoldSeconds(step, facts.holdUnit);
        if (!ramp || !hold) return {};
        *total += *ramp + *hold;
        from = step.Setpoint;
    }
    return ClockAfter(facts.now, *total);
}

}  // namespace

ZoneOutlookView ZoneOutlookFor(const OutlookFacts& facts) {
    ZoneOutlookView view;
    // A waiting zone, or one with no gathered steps, shows nothing.
    if (facts.state.Phase == kPhaseWaiting || facts.steps.empty()) return view;
    if (!facts.steps.front()) {
        // With the running step unknown, every text that depends on it is pending, and only the
        // one that fits the phase: left on hold, reach on a ramp.
        view.setpoint = view.end = kOutlookPending;
        if (facts.state.Phase == kPhaseHold) view.left = kOutlookPending;
        if (facts.state.Phase == kPhaseHeating || facts.state.Phase == kPhaseCooling)
            view.reach = kOutlookPending;
        return view;
    }
    const StepRecord& step = *facts.steps.front();
    // The setpoint is truncated, not rounded: 849.7 shows "849 °C".
    view.setpoint = text::Format("%u °C", static_cast<unsigned>(step.Setpoint));
    view.setpointValue = step.Setpoint;
    const double temperature = facts.state.Temperature;
    if (facts.state.Phase == kPhaseHold) {
        if (const auto left = RunningStepSeconds(facts, step)) view.left = InUnit(*left, facts.holdUnit);
    } else if (facts.state.Phase == kPhaseHeating || facts.state.Phase == kPhaseCooling) {
        const double from = facts.state.Phase == kPhaseHeating ? std::min<double>(temperature, step.Setpoint)
                                                               : std::max<double>(temperature, step.Setpoint);
        if (const auto ramp = RampSeconds(from, step.Setpoint, step, facts.speedUnit))
            view.reach = InUnit(*ramp, facts.speedUnit);
    }
    view.end = EndText(facts, step);
    return view;
}

std::optional<OutlookFacts> GatherOutlookFacts(const CDevice& device, std::uint32_t nowMs,
                                               int validitySeconds, const timekeeping::LocalDateTime& now) {
    // Only answering work zones with a known state get an outlook.
    if (!device.IsWorkZone() || !device.Answering()) return std::nullopt;
    const auto state = device.KnownState();
    if (!state) return std::nullopt;
    OutlookFacts facts{*state, device.HoldUnit.load(), device.SpeedUnit.load(), {}, now};
    if (state->Phase == kPhaseWaiting) return facts;
    const int last = std::min<int>(device.StepCount.load(), kCacheSteps);
    // Walks from the running step to the last step the cache and the step count allow.
    for (int s = state->Step; s <= last && ProgramCache::Holds(state->Program, s); ++s) {
        // A step never read (read time 0) or older than validitySeconds counts as unknown.
        const bool fresh =
            device.Cache().ReadTime(state->Program, s) != 0 &&
            device.StepAge(state->Program, s, nowMs) < static_cast<std::uint32_t>(validitySeconds);
        if (!fresh) {
            // The empty optional keeps the step's position, so EndText can report pending at that
            // point.
            facts.steps.emplace_back();
            continue;
        }
        const StepRecord record = device.StepRecordAt(state->Program, s);
        facts.steps.emplace_back(record);
        // The empty record is kept, as it marks where the program ends.
        if (record.Empty()) break;
    }
    return facts;
}

}  // namespace thermodesk
