#pragma once
// The ".prog" file beside a protocol: the program that ran, as ThermoDesk read it from the controller.
// Plain C++; any thread.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace trendscope::report {

struct SidecarStep {
    std::optional<double> setpoint;  // °C
    std::optional<double> hold;      // in the sidecar's HoldUnit
    std::optional<double> rate;      // in the sidecar's SpeedUnit
};

struct ProgramSidecar {
    int program = 0;
    int startStep = 1;
    std::string device;
    int heatSection = 0;  // not 0: a heating section, whose second temperature is no set point
    int holdUnit = 0;     // 0 units, 1 s, 2 min, 3 h
    int speedUnit = 0;    // 0 °C per unit, 1 °C/s, 2 °C/min, 3 °C/h
    std::optional<int> prtclPer;
    std::map<int, SidecarStep> steps;

    // The step's hold in seconds; nothing for unit 0 ("units") or a step it does not hold.
    std::optional<double> HoldSeconds(int step) const;
    // The step's programmed rate in °C/min; nothing for unit 0 or a step it does not hold.
    std::optional<double> RatePerMinute(int step) const;
};

// The sidecar beside `protocol`, when there is one with a [Program] section.
std::optional<ProgramSidecar> ReadProgramSidecar(const std::filesystem::path& protocol);

}  // namespace trendscope::report
