#pragma once
// The program's one loop: the link (the line on its pseudo-terminal, or the OPC UA server), commands on
// stdin, SIGINT/SIGTERM, the status timer and the furnace physics, all on one thread that sleeps in ppoll
// until something is due.

#include <chrono>

#include "plantsim/app/SimulatedLink.h"
#include "plantsim/model/Plant.h"

namespace plantsim {

struct SimulatorSettings {
    double speed = 1.0;                           // furnace time per wall time
    std::chrono::milliseconds statusInterval{0};  // 0: no periodic status lines
};

// Runs until SIGINT, SIGTERM, SIGHUP or "quit" and returns the exit code (0, or 1 when the line cannot be
// made). Blocks those signals for the calling thread; call it from the main thread before any other starts.
int RunSimulator(Plant& plant, const SimulatorSettings& settings, SimulatedLink& link);

}  // namespace plantsim
