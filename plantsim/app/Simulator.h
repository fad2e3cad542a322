#pragma once
// The program's one loop: the link (the line on its pseudo-terminal, or the OPC UA server), commands on
// stdin, SIGINT/SIGTERM, the status timer and the furnace physics, all on one thread that sleeps in ppoll
// until something is due.

#include <chrono>
#include <filesystem>
#include <vector>

#include "plantsim/app/FaultScript.h"
#include "plantsim/app/SimulatedLink.h"
#include "plantsim/model/Plant.h"

namespace plantsim {

struct SimulatorSettings {
    double speed = 1.0;                           // furnace time per wall time
    std::chrono::milliseconds statusInterval{0};  // 0: no periodic status lines
    std::vector<ScriptedCommand> script;          // run at their times, recorded, not printed
    std::filesystem::path record;                 // empty: no record (PlantRecord.h)
    std::chrono::milliseconds recordInterval{250};
};

// Runs until SIGINT, SIGTERM, SIGHUP or "quit" and returns the exit code (0, or 1 when the line or the
// record cannot be made). Blocks those signals for the calling thread; call it from the main thread before
// any other starts.
int RunSimulator(Plant& plant, const SimulatorSettings& settings, SimulatedLink& link);

}  // namespace plantsim
