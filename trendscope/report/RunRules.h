#pragma once
// The run quality report's rules: the steps of a protocol, how long each soaked inside the tolerance
// band around its set point, its overshoot and rates, and the verdicts of steps and run with the events
// that explain every FAIL and INCOMPLETE. Plain C++; any thread.

#include <optional>
#include <string>
#include <vector>

#include "trendscope/report/ProgramSidecar.h"
#include "trendscope/report/ProtocolRows.h"

namespace trendscope::report {

// The tolerance band: ± `halfWidth` °C around the set point, from a furnace class or given as it is.
struct Band {
    double halfWidth = 14;
    std::optional<int> furnaceClass = 5;
};
inline constexpr int kDefaultFurnaceClass = 5;
// Classes 1 to 6: ±3, 6, 8, 10, 14 and 28 °C; nothing for any other number.
std::optional<Band> BandOfClass(int furnaceClass);

enum class Verdict { Pass, Fail, Incomplete };
// "PASS", "FAIL", "INCOMPLETE".
const char* VerdictWord(Verdict verdict);

struct StepResult {
    int program = 0;
    int step = 0;
    LocalSeconds start = 0;
    LocalSeconds end = 0;
    std::optional<double> setpoint;
    std::optional<double> holdSeconds;
    double inBandSeconds = 0;
    double min = 0;
    double max = 0;
    std::optional<double> overshoot;       // nothing without a set point or a row in the band
    std::optional<double> rateProgrammed;  // °C/min
    std::optional<double> rateActual;      // °C/min, least squares over the ramp rows
    Verdict result = Verdict::Pass;
};

struct RunEvent {
    LocalSeconds time = 0;
    std::string text;  // UTF-8
};

struct RunEvaluation {
    Verdict verdict = Verdict::Incomplete;
    std::optional<LocalSeconds> start;
    std::optional<LocalSeconds> end;
    double rowInterval = 0;  // seconds
    std::vector<StepResult> steps;
    std::vector<RunEvent> events;  // in time order
};

// `sidecar` may be null (no ".prog" beside the protocol).
RunEvaluation EvaluateRun(const ProtocolRows& rows, const ProgramSidecar* sidecar, const Band& band);

}  // namespace trendscope::report
