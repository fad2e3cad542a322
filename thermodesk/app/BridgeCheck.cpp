/*
 * Turns the outcome of the Node.js program check into one warning line, or into an empty string
 * when the bridge can start. WarnOfBridgeProblem checks only in OPC mode and logs only a non-empty
 * problem.
 */
#include "thermodesk/app/BridgeCheck.h"

#include "common/process/NodeProgram.h"
#include "thermodesk/opc/bridge/BridgeSetup.h"

namespace thermodesk {

std::string BridgeProblemText(const std::filesystem::path& script) {
    const process::NodeProgramCheck check = process::CheckNodeProgram(script);
    const std::string head = "Мост OPC UA не запустится: ";
    switch (check.fault) {
        case process::NodeProgramFault::None:
            return {};
        case process::NodeProgramFault::NoNode:
            return head + "не найдена программа node: установите Node.js (sudo apt install nodejs).";
        case process::NodeProgramFault::NoScript:
            return head + "нет файла " + check.missing.string() + ": переустановите furnace-suite.";
        case process::NodeProgramFault::NoPackages:
            return head + "нет пакетов npm (" + check.missing.string() +
                   "): переустановите furnace-suite или, в дереве исходников, запустите "
                   "./scripts/npm-packages.sh.";
    }
    // Reached only for a fault value that none of the cases names; it is then treated like no
    // problem.
    return {};
}

void WarnOfBridgeProblem(ErrorLog& log, ProtocolKind protocol, const std::filesystem::path& program) {
    if (protocol != ProtocolKind::Opc) return;
    // The script path is normalised lexically, so the missing-file text shows a path without "."
    // or ".." parts.
    const std::string problem = BridgeProblemText(opc::bridge::BridgeScriptOf(program).lexically_normal());
    if (!problem.empty()) log.Warn(problem);
}

}  // namespace thermodesk
