/*
 * Splits a protocol's rows into steps, judges each step against its set point and the tolerance
 * band, and combines the step verdicts into the run's verdict. EvaluateRun first works out the row
 * interval and how long each row stands for. One StepJudge then judges each run of rows that share
 * a program and step, appending every finding to run.events. Set points and hold times come from
 * the sidecar only when its program number matches the step's. Events are sorted by time only at
 * the end.
 */
#include "trendscope/report/RunRules.h"

#include <algorithm>
#include <cmath>

#include "common/text/Numbers.h"

namespace trendscope::report {
namespace {

// Caps how many row intervals one row's duration may span; a longer gap after a soak row counts as
// a break in the record.
constexpr double kMaxRowIntervals = 3;  // a row never stands for more, whatever the gap after it

// The sidecar's row period when it has one, otherwise the median of the positive gaps between
// rows. Gaps 2, 2 and 5 s give 2; with an even count the upper middle is taken, so gaps 1 and 3
// give 3.
double RowInterval(const ProtocolRows& protocol, const ProgramSidecar* sidecar) {
    if (sidecar && sidecar->prtclPer) return *sidecar->prtclPer;
    std::vector<LocalSeconds> gaps;
    for (std::size_t i = 1; i < protocol.rows.size(); ++i) {
        const LocalSeconds gap = protocol.rows[i].time - protocol.rows[i - 1].time;
        if (gap > 0) gaps.push_back(gap);
    }
    // With no forward gap one second is assumed, so multiples of the interval are never zero.
    if (gaps.empty()) return 1;
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    return static_cast<double>(gaps[gaps.size() / 2]);
}

// The time each row stands for: up to the next row, at most three row intervals; the last row one.
std::vector<double> RowDurations(const std::vector<ReportRow>& rows, double interval) {
    // Each row starts at the interval, which the last row keeps; the others take the gap to the
    // next row, clamped to [0, 3 × interval]. With 10 s, rows at 0, 10 and 60 s stand for 10, 30
    // and 10 s.
    std::vector<double> durations(rows.size(), interval);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const double gap = static_cast<double>(rows[i + 1].time - rows[i].time);
        durations[i] = std::clamp(gap, 0.0, kMaxRowIntervals * interval);
    }
    return durations;
}

std::string Degrees(double value) {
    return text::Format("%.1f °C", value);
}

std::string StepName(const StepResult& step) {
    return text::Format("Программа %d, шаг %d: ", step.program, step.step);
}

// Least-squares slope, in °C per minute, of only the Heating and Cooling rows, with time in
// minutes from the step's first row. Rows at 0 and 60 s reading 100 and 110 °C give 10. Fewer than
// two ramp rows, or all of them at one time, give no rate.
std::optional<double> LeastSquaresSlopePerMinute(const std::vector<ReportRow>& rows, std::size_t from,
                                                 std::size_t to) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (rows[i].phase != RowPhase::Heating && rows[i].phase != RowPhase::Cooling) continue;
        const double x = static_cast<double>(rows[i].time - rows[from].time) / 60.0;
        const double y = rows[i].temperature;
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double denominator = n * sxx - sx * sx;
    if (n < 2 || denominator <= 0) return std::nullopt;
    return (n * sxy - sx * sy) / denominator;
}

// Holds the protocol, band, durations and the caller's event list by reference, so all of them
// must outlive it.
class StepJudge {
  public:
    StepJudge(const ProtocolRows& protocol, const ProgramSidecar* sidecar, const Band& band, double interval,
              const std::vector<double>& durations, std::vector<RunEvent>& events)
        : protocol_(protocol),
          sidecar_(sidecar),
          band_(band),
          interval_(interval),
          durations_(durations),
          events_(events) {}

    // The rows [from, to) of one step.
    StepResult Judge(std::size_t from, std::size_t to) const {
        const auto& rows = protocol_.rows;
        StepResult step;
        step.program = rows[from].program;
        step.step = rows[from].step;
        step.start = rows[from].time;
        step.end = rows[to - 1].time;
        // For any other program number the step gets no hold time from the sidecar, and so is at
        // best INCOMPLETE.
        const bool ownProgram = sidecar_ && sidecar_->program == step.program;
        step.setpoint = Setpoint(from, to, ownProgram);
        if (ownProgram) {
            step.holdSeconds = sidecar_->HoldSeconds(step.step);
            step.rateProgrammed = sidecar_->RatePerMinute(step.step);
        }
        step.min = step.max = rows[from].temperature;
        for (std::size_t i = from; i < to; ++i) {
            step.min = std::min(step.min, rows[i].temperature);
            step.max = std::max(step.max, rows[i].temperature);
        }
        step.rateActual = LeastSquaresSlopePerMinute(rows, from, to);
        if (step.setpoint) Measure(step, from, to);

        bool fail = false, incomplete = false;
        // Overshoot beyond the half-width fails the step whatever else is unknown; the event is
        // stamped at the step's hottest row, the first one on ties.
        if (step.overshoot && *step.overshoot > band_.halfWidth) {
            fail = true;
            Say(MaxRowTime(from, to), StepName(step) + "перегрев " + Degrees(*step.overshoot) +
                                          " сверх уставки " + Degrees(*step.setpoint) + " (допуск ±" +
                                          Degrees(band_.halfWidth) + ")");
        }
        if (!step.setpoint) {
            incomplete = true;
            Say(step.start, StepName(step) + "уставка неизвестна");
        }
        if (!step.holdSeconds) {
            incomplete = true;
            Say(step.start, StepName(step) + "время выдержки неизвестно");
        }
        incomplete |= SoakBreaks(step, from, to);
        // Runs only for a complete, unbroken step, so a gap or error gives INCOMPLETE rather than
        // FAIL. A 600 s hold with 540 s in band fails.
        if (step.setpoint && step.holdSeconds && step.inBandSeconds < *step.holdSeconds && !incomplete) {
            fail = true;
            Say(step.end, StepName(step) + text::Format("в допуске %.0f с из %.0f с выдержки",
                                                        step.inBandSeconds, *step.holdSeconds));
        }
        step.result = fail ? Verdict::Fail : incomplete ? Verdict::Incomplete : Verdict::Pass;
        return step;
    }

  private:
    // The sidecar step's set point comes first. A heating section gives none. Otherwise the step's
    // last nonzero second temperature is used, scanning backwards, so a set point changed mid-step
    // counts by its final value; zero means none.
    std::optional<double> Setpoint(std::size_t from, std::size_t to, bool ownProgram) const {
        if (ownProgram) {
            const auto found = sidecar_->steps.find(protocol_.rows[from].step);
            if (found != sidecar_->steps.end() && found->second.setpoint) return found->second.setpoint;
        }
        // A heating section's second temperature is its protective temperature, not a set point.
        if (sidecar_ && sidecar_->heatSection != 0) return std::nullopt;
        for (std::size_t i = to; i-- > from;) {
            if (protocol_.rows[i].temperature2 != 0) return protocol_.rows[i].temperature2;
        }
        return std::nullopt;
    }

    bool InBand(double temperature, double setpoint) const {
        return std::abs(temperature - setpoint) <= band_.halfWidth;
    }

    void Measure(StepResult& step, std::size_t from, std::size_t to) const {
        const auto& rows = protocol_.rows;
        std::optional<double> highest;
        for (std::size_t i = from; i < to; ++i) {
            const bool inBand = InBand(rows[i].temperature, *step.setpoint);
            if (inBand && rows[i].phase == RowPhase::Soak) step.inBandSeconds += durations_[i];
            // Overshoot is the highest temperature from the first in-band row on, so earlier rows
            // never count. It can be negative, down to minus the half-width. Only Soak rows add to
            // in-band time.
            if (highest || inBand)
                highest = std::max(highest.value_or(rows[i].temperature), rows[i].temperature);
        }
        if (highest) step.overshoot = *highest - *step.setpoint;
    }

    LocalSeconds MaxRowTime(std::size_t from, std::size_t to) const {
        const auto& rows = protocol_.rows;
        std::size_t at = from;
        for (std::size_t i = from; i < to; ++i) {
            if (rows[i].temperature > rows[at].temperature) at = i;
        }
        return rows[at].time;
    }

    // Gaps, error codes and breaks in the step's soak (or a break that ends the step); each is said.
    bool SoakBreaks(const StepResult& step, std::size_t from, std::size_t to) const {
        const auto& rows = protocol_.rows;
        bool broken = false;
        for (std::size_t i = from; i < to; ++i) {
            if (rows[i].phase != RowPhase::Soak) continue;
            if (rows[i].error != 0) {
                broken = true;
                Say(rows[i].time,
                    StepName(step) + text::Format("ошибка %02d регулятора при выдержке, %.1f °C",
                                                  rows[i].error, rows[i].temperature));
            }
            // Measured to the next row even when that row starts the next step; the protocol's
            // last row has no gap.
            const double gap = i + 1 < rows.size() ? static_cast<double>(rows[i + 1].time - rows[i].time) : 0;
            if (gap > kMaxRowIntervals * interval_) {
                broken = true;
                Say(rows[i].time, StepName(step) + text::Format("разрыв записи %.0f с при выдержке", gap));
            }
        }
        for (const RowBreak& cut : protocol_.breaks) {
            // A break after afterRows rows belongs to this step when afterRows is in (from, to],
            // so a break right after its last row ends this step, with or without soak rows.
            if (cut.afterRows <= from || cut.afterRows > to) continue;
            broken = true;
            Say(cut.time,
                StepName(step) + (cut.kind == BreakKind::NoAnswer ? "регулятор не отвечает, запись прервана"
                                                                  : "компьютер уснул, запись прервана"));
        }
        return broken;
    }

    void Say(LocalSeconds time, std::string text) const { events_.push_back({time, std::move(text)}); }

    const ProtocolRows& protocol_;
    const ProgramSidecar* sidecar_;
    const Band& band_;
    const double interval_;
    const std::vector<double>& durations_;
    std::vector<RunEvent>& events_;
};

}  // namespace

std::optional<Band> BandOfClass(int furnaceClass) {
    // Indexed by class − 1; class 5 gives ±14, the same as Band's defaults.
    static constexpr double kHalfWidths[] = {3, 6, 8, 10, 14, 28};
    if (furnaceClass < 1 || furnaceClass > 6) return std::nullopt;
    return Band{kHalfWidths[furnaceClass - 1], furnaceClass};
}

const char* VerdictWord(Verdict verdict) {
    switch (verdict) {
        case Verdict::Pass:
            return "PASS";
        case Verdict::Fail:
            return "FAIL";
        case Verdict::Incomplete:
            return "INCOMPLETE";
    }
    return "INCOMPLETE";
}

RunEvaluation EvaluateRun(const ProtocolRows& protocol, const ProgramSidecar* sidecar, const Band& band) {
    RunEvaluation run;
    const auto& rows = protocol.rows;
    if (!rows.empty()) {
        run.start = rows.front().time;
        run.end = rows.back().time;
    }
    // The end is stretched to the last break's time, and is set even with no rows.
    if (!protocol.breaks.empty()) run.end = std::max(run.end.value_or(0), protocol.breaks.back().time);
    run.rowInterval = RowInterval(protocol, sidecar);
    const std::vector<double> durations = RowDurations(rows, run.rowInterval);
    const StepJudge judge(protocol, sidecar, band, run.rowInterval, durations, run.events);
    bool soaked = false;
    // Maximal runs of equal program and step; a step that comes back later is judged again as its
    // own result. Program 0 rows are not judged but still count towards soak.
    for (std::size_t from = 0; from < rows.size();) {
        std::size_t to = from + 1;
        while (to < rows.size() && rows[to].program == rows[from].program && rows[to].step == rows[from].step)
            ++to;
        if (rows[from].program != 0) run.steps.push_back(judge.Judge(from, to));
        for (std::size_t i = from; i < to; ++i) soaked |= rows[i].phase == RowPhase::Soak;
        from = to;
    }
    const auto any = [&](Verdict verdict) {
        return std::any_of(run.steps.begin(), run.steps.end(),
                           [&](const auto& s) { return s.result == verdict; });
    };
    // A record with no Soak row gets this event, at time 0 if there are no rows, and can be no
    // better than INCOMPLETE.
    if (!soaked) run.events.push_back({run.start.value_or(0), "В записи нет выдержки"});
    run.verdict = any(Verdict::Fail)                    ? Verdict::Fail
                  : any(Verdict::Incomplete) || !soaked ? Verdict::Incomplete
                                                        : Verdict::Pass;
    // Events with equal times keep the order in which they were emitted.
    std::stable_sort(run.events.begin(), run.events.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    return run;
}

}  // namespace trendscope::report
