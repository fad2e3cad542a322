/*
 * Turns the result of the Node program check for the server script into one sentence for the user,
 * naming what is missing and what to install or run.
 */
#include "plantsim/app/ServerCheck.h"

#include "common/process/NodeProgram.h"

namespace plantsim {

std::string ServerProblemText(const std::filesystem::path& script) {
    const process::NodeProgramCheck check = process::CheckNodeProgram(script);
    const std::string head = "the OPC UA server cannot start: ";
    switch (check.fault) {
        case process::NodeProgramFault::None:
            return {};
        case process::NodeProgramFault::NoNode:
            return head + "no node command (Node.js) on PATH: install it (sudo apt install nodejs)";
        case process::NodeProgramFault::NoScript:
            return head + check.missing.string() + " is missing: reinstall furnace-suite";
        case process::NodeProgramFault::NoPackages:
            return head + "npm packages missing (" + check.missing.string() +
                   "): reinstall furnace-suite, or run ./scripts/npm-packages.sh in the source tree";
    }
    // Reached only when the fault holds a value outside the listed cases, which counts as no
    // problem.
    return {};
}

}  // namespace plantsim
