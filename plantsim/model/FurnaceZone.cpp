/*
 * Stores the program steps of one work zone and runs a program on virtual time. Start picks a
 * program and step. EnterStep compares the zone's temperature with the step's set point to choose
 * heating, cooling or hold, and skips steps that need no time. Advance then spends the elapsed
 * milliseconds phase by phase and carries what is left into the next phase. phaseMs_ counts time
 * in the current phase and is reset on every phase change, while rampStart_ anchors the linear
 * ramp. Stop, SetError and running out of non-empty steps all return the zone to Waiting.
 */
#include "plantsim/model/FurnaceZone.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plantsim {

// Negative counts become 0, which leaves an empty store where HasStep is false for any number.
// Steps are kept program-major, and each one starts default-constructed and so empty (set point
// -1).
FurnaceZone::FurnaceZone(int programs, int steps, double temperature)
    : programCount_(programs > 0 ? programs : 0),
      stepCount_(steps > 0 ? steps : 0),
      steps_(static_cast<std::size_t>(programCount_) * static_cast<std::size_t>(stepCount_)),
      temperature_(std::clamp(temperature, kMinTemperature, kMaxTemperature)) {}

bool FurnaceZone::HasStep(int program, int step) const {
    return program >= 1 && program <= programCount_ && step >= 1 && step <= stepCount_;
}

// Numbers are 1-based and must pass HasStep first. With 16 steps, program 2 step 3 maps to 1*16 +
// 2 = 18.
std::size_t FurnaceZone::Index(int program, int step) const {
    return static_cast<std::size_t>(program - 1) * static_cast<std::size_t>(stepCount_) +
           static_cast<std::size_t>(step - 1);
}

ProgramStep FurnaceZone::Step(int program, int step) const {
    return HasStep(program, step) ? steps_[Index(program, step)] : ProgramStep{};
}

// A non-finite value rejects the whole write. The set point's lower bound of -1 keeps a negative
// value an empty step rather than a real 0 °C target.
void FurnaceZone::SetStep(int program, int step, const ProgramStep& value) {
    if (!HasStep(program, step)) return;
    if (!std::isfinite(value.setpoint) || !std::isfinite(value.holdMinutes) ||
        !std::isfinite(value.ratePerMinute))
        return;
    // Values from the line are bounded to what a furnace can do, so that every time computed from them fits.
    steps_[Index(program, step)] = ProgramStep{std::clamp(value.setpoint, -1.0, kMaxTemperature),
                                               std::clamp(value.holdMinutes, 0.0, kMaxHoldMinutes),
                                               std::clamp(value.ratePerMinute, 0.0, kMaxRate)};
}

// Start does not check for an empty step itself; EnterStep finds it empty at once and leaves the
// zone Waiting.
void FurnaceZone::Start(int program, int step) {
    if (!HasStep(program, step) || error_ != 0) return;
    program_ = program;
    step_ = step;
    EnterStep(step);
}

void FurnaceZone::Stop() {
    EnterPhase(Phase::Waiting);
}

// Code 0 clears the error but does not restart anything.
void FurnaceZone::SetError(int code) {
    error_ = code;
    if (code != 0) Stop();
}

// A Hold phase keeps its elapsed time; only a ramp restarts, with a new rampStart_ and phaseMs_ =
// 0.
void FurnaceZone::SetTemperature(double celsius) {
    if (!std::isfinite(celsius)) return;
    temperature_ = std::clamp(celsius, kMinTemperature, kMaxTemperature);
    // A disturbed ramp starts again from where the furnace now is.
    if (phase_ == Phase::Heating || phase_ == Phase::Cooling) EnterStep(step_);
}

// Returns 0 while Waiting.
double FurnaceZone::CurrentSetpoint() const {
    return Running() ? Step(program_, step_).setpoint : 0.0;
}

void FurnaceZone::EnterPhase(Phase phase) {
    phase_ = phase;
    phaseMs_ = 0;
}

// step_ moves only onto non-empty steps, so after the program ends it still names the last step
// that ran. Example: at 20 °C, a step with set point 20 and no hold is passed and the next step is
// tried.
void FurnaceZone::EnterStep(int step) {
    // Zero-length steps (already at the set point, no hold) pass at once; the loop is bounded by the step
    // count.
    for (int s = step; s <= stepCount_; ++s) {
        const ProgramStep next = Step(program_, s);
        if (next.Empty()) break;
        step_ = s;
        rampStart_ = temperature_;
        if (temperature_ < next.setpoint) return EnterPhase(Phase::Heating);
        if (temperature_ > next.setpoint) return EnterPhase(Phase::Cooling);
        if (next.holdMinutes > 0.0) return EnterPhase(Phase::Hold);
    }
    EnterPhase(Phase::Waiting);
}

void FurnaceZone::FinishStep() {
    EnterStep(step_ + 1);
}

// A rate of 0 means full power, kFullPowerRate.
double FurnaceZone::RampRate() const {
    const double rate = Step(program_, step_).ratePerMinute;
    return rate > 0.0 ? rate : kFullPowerRate;
}

// Measured from rampStart_, not the current temperature, because phaseMs_ also counts from the
// ramp's start. Example: 20 → 120 °C at 10 °C/min gives 100 / 10 * 60000 = 600000 ms.
double FurnaceZone::RampMilliseconds() const {
    return std::fabs(Step(program_, step_).setpoint - rampStart_) / RampRate() * 60000.0;
}

// Negative elapsed time counts as 0. Each pass of the loop either returns or ends one phase,
// consuming that phase's remaining time.
void FurnaceZone::Advance(std::chrono::milliseconds elapsed) {
    std::int64_t remaining = elapsed.count() > 0 ? elapsed.count() : 0;
    for (;;) {
        if (phase_ == Phase::Waiting) {
            constexpr std::int64_t kLongest = std::numeric_limits<std::int64_t>::max();
            // A waiting zone saturates at the int64 maximum instead of overflowing.
            phaseMs_ = remaining > kLongest - phaseMs_ ? kLongest : phaseMs_ + remaining;
            return;
        }
        const ProgramStep current = Step(program_, step_);
        if (phase_ == Phase::Hold) {
            const std::int64_t left = std::llround(current.holdMinutes * 60000.0) - phaseMs_;
            if (remaining < left) {
                phaseMs_ += remaining;
                return;
            }
            // A non-positive remainder ends the hold without consuming anything.
            remaining -= left > 0 ? left : 0;
            FinishStep();
            continue;
        }
        // Rounded up, so the last fraction of a millisecond counts as a whole one. Example: 1 °C
        // at 7 °C/min is 8571.43 ms, which gives 8572.
        const std::int64_t left = static_cast<std::int64_t>(std::ceil(RampMilliseconds())) - phaseMs_;
        if (remaining < left) {
            phaseMs_ += remaining;
            // Computed from the total phaseMs_, not from this increment, so repeated small
            // advances do not drift.
            const double moved = RampRate() * static_cast<double>(phaseMs_) / 60000.0;
            temperature_ = phase_ == Phase::Heating ? rampStart_ + moved : rampStart_ - moved;
            return;
        }
        remaining -= left > 0 ? left : 0;
        // The temperature snaps exactly to the set point at the ramp's end.
        temperature_ = current.setpoint;
        // Every ramp goes through Hold, even with a zero hold time; the Hold branch then finishes
        // the step on the next pass.
        EnterPhase(Phase::Hold);
    }
}

}  // namespace plantsim
