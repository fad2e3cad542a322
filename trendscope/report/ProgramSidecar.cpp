/*
 * Loads the [Program] section and the numbered [StepN] sections of the INI file beside a protocol
 * into a ProgramSidecar. Its two methods turn a step's hold into seconds and its rate into °C per
 * minute, using the recorded units. Each value is parsed as a plain number, so a key that is
 * missing or unreadable falls back to its default or stays empty.
 */
#include "trendscope/report/ProgramSidecar.h"

#include <charconv>

#include "common/ini/ProfileFile.h"
#include "common/seal/ProtocolSeal.h"

namespace trendscope::report {
namespace {

// The whole text must be a number in from_chars form, so "12.5" reads, but "12,5", " 12" and "12
// s" give nothing.
std::optional<double> Number(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc{} || end != text->data() + text->size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> ProgramSidecar::HoldSeconds(int step) const {
    static constexpr double kSeconds[] = {0, 1, 60, 3600};
    const auto found = steps.find(step);
    // The unit indexes the table: a hold of 5 with HoldUnit 2 (minutes) gives 300 s; a unit
    // outside 1 to 3 gives nothing and never reads past the table.
    if (found == steps.end() || !found->second.hold || holdUnit < 1 || holdUnit > 3) return std::nullopt;
    return *found->second.hold * kSeconds[holdUnit];
}

std::optional<double> ProgramSidecar::RatePerMinute(int step) const {
    // Factors to °C per minute by SpeedUnit: 2 °C/s becomes 120, and 90 °C/h becomes 1.5.
    static constexpr double kPerMinute[] = {0, 60, 1, 1.0 / 60};
    const auto found = steps.find(step);
    if (found == steps.end() || !found->second.rate || speedUnit < 1 || speedUnit > 3) return std::nullopt;
    return *found->second.rate * kPerMinute[speedUnit];
}

std::optional<ProgramSidecar> ReadProgramSidecar(const std::filesystem::path& protocol) {
    const ini::ProfileSnapshot file = ini::ProfileFile(seal::SidecarPath(protocol)).Snapshot();
    if (!file.SectionExists("Program")) return std::nullopt;
    const auto integer = [&](const char* key, int fallback) {
        const auto value = Number(file.Read("Program", key));
        // Fractions are cut toward zero, so "2.9" becomes 2; missing or unreadable text gives the
        // fallback.
        return value ? static_cast<int>(*value) : fallback;
    };
    ProgramSidecar sidecar;
    sidecar.program = integer("Program", 0);
    sidecar.startStep = integer("StartStep", 1);
    sidecar.device = file.Read("Program", "Device").value_or("");
    sidecar.heatSection = integer("HeatSection", 0);
    sidecar.holdUnit = integer("HoldUnit", 0);
    sidecar.speedUnit = integer("SpeedUnit", 0);
    // PrtclPer stays empty unless it reads as a number above 0.
    if (const auto period = Number(file.Read("Program", "PrtclPer")); period && *period > 0)
        sidecar.prtclPer = static_cast<int>(*period);
    // Only steps 1 to 99 are looked for; a missing section leaves no entry, so HoldSeconds and
    // RatePerMinute give nothing for that step.
    for (int step = 1; step <= 99; ++step) {
        const std::string section = "Step" + std::to_string(step);
        if (!file.SectionExists(section)) continue;
        sidecar.steps[step] = {Number(file.Read(section, "Setpoint")), Number(file.Read(section, "Hold")),
                               Number(file.Read(section, "Rate"))};
    }
    return sidecar;
}

}  // namespace trendscope::report
