#pragma once
// The run-time commands read from stdin, one per line, each answered by "ok" or "error: <reason>":
//   fault ADDR|line FAULT   unplug SECONDS   error ADDR N   start ADDR P S   stop ADDR   temp ADDR T
//   program SPEC (as --program)   status   line   quit
// ADDR may be ADDR.ZONE where a zone matters. Thread-safe as far as the Plant is.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plantsim/model/Plant.h"

namespace plantsim {

struct CommandOutcome {
    std::vector<std::string> lines;  // to print, the last being "ok" or "error: ..."
    bool quit = false;
    std::optional<std::chrono::milliseconds> unplugFor;
    bool lineRate = false;  // "line": the rate the client set on the line is printed before "ok"
};

// A blank line gives an outcome without lines.
CommandOutcome ExecuteCommand(Plant& plant, std::string_view line);

// One line per work zone: "status 0x10.1 temp=500.0 program=3 step=2 phase=heating error=0 requests=12
// replies=12".
std::vector<std::string> StatusLines(const Plant& plant);

}  // namespace plantsim
