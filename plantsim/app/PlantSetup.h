#pragma once
// The plant as the command line describes it: controller and program descriptions, parsed and applied.
// Parsers throw std::invalid_argument with a message fit for the user. Thread-safe (no shared state).
//
//   controller:  ADDR[:key=value[,key=value...]]   keys type, version, zones, sections, programs, steps,
//                temp, start=P/S, error, fault, encoding=mixed|raw|float
//   program:     ADDR[.ZONE]:P:SP/HOLD/RATE[+SP/HOLD/RATE...]
//   address:     0x10 (hex) or 16 (decimal), 0..127

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "plantsim/model/Plant.h"

namespace plantsim {

struct ControllerSetup {
    std::uint8_t address = 0;
    std::optional<int> type, version;
    std::optional<int> zones, sections, programs, steps;  // register controllers only
    double temperature = 20.0;
    std::optional<std::pair<int, int>> start;  // program, step
    int error = 0;
    Fault fault;
    std::optional<TemperatureEncoding> encoding;  // register controllers only
};

struct ProgramSetup {
    std::uint8_t address = 0;
    int zone = 1;
    int program = 0;
    std::vector<StepSpec> steps;
};

struct AddressAndZone {
    std::uint8_t address = 0;
    int zone = 1;
};

std::optional<std::uint8_t> ParseAddress(std::string_view text);
std::optional<AddressAndZone> ParseAddressAndZone(std::string_view text);  // ADDR or ADDR.ZONE
ControllerSetup ParseControllerSpec(std::string_view spec);
ProgramSetup ParseProgramSpec(std::string_view spec);

// Adds the controllers with their settings, loads the programs, then starts what is to run at launch.
void BuildPlant(Plant& plant, const std::vector<ControllerSetup>& controllers,
                const std::vector<ProgramSetup>& programs);

}  // namespace plantsim
