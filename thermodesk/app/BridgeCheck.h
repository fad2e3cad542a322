#pragma once
// Before OPC mode starts its bridge: whether Node.js and the bridge's npm packages are there, said in one
// line with what to do instead of the stack trace that Node.js would print for each start.
// Plain C++; the thread that starts the kernel.

#include <filesystem>
#include <string>

#include "thermodesk/log/ErrorLog.h"
#include "thermodesk/polling/ProtocolKind.h"

namespace thermodesk {

// Empty when the bridge at `script` can start; else e.g. "Мост OPC UA не запустится: не найдена
// программа node: установите Node.js (sudo apt install nodejs)."
std::string BridgeProblemText(const std::filesystem::path& script);

// In OPC mode, the bridge that `program` would start is checked and a problem goes to the log's Warn
// (error.log, stderr and the window's warning box).
void WarnOfBridgeProblem(ErrorLog& log, ProtocolKind protocol, const std::filesystem::path& program);

}  // namespace thermodesk
