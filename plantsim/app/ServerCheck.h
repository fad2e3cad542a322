#pragma once
// Before the OPC UA server mode starts server.js: whether Node.js and the server's npm packages are there,
// said in one line with what to do instead of Node's stack trace. Plain C++; any thread.

#include <filesystem>
#include <string>

namespace plantsim {

// Empty when the server at `script` can start, e.g. "the OPC UA server cannot start: no node command
// (Node.js) on PATH: install it (sudo apt install nodejs)".
std::string ServerProblemText(const std::filesystem::path& script);

}  // namespace plantsim
