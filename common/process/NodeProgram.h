#pragma once
// Whether one of the suite's Node.js programs (the OPC UA bridge, plantsim's OPC UA server) can start
// here: the `node` command on the search path, the script, and every npm package its package.json
// names installed in node_modules beside it. Only files are looked at; nothing is run. Each program
// words the answer in its own language.
// Plain functions of their arguments; any thread.

#include <filesystem>
#include <string>
#include <string_view>

namespace process {

enum class NodeProgramFault {
    None,
    NoNode,      // no executable `node` in any folder of the search path
    NoScript,    // the script is not there
    NoPackages,  // package.json beside it cannot be read, or names a package that node_modules lacks
};

struct NodeProgramCheck {
    NodeProgramFault fault = NodeProgramFault::None;
    std::filesystem::path missing;  // the file, folder or package directory not found
};

// `searchPath` is a PATH value ("/usr/local/bin:/usr/bin").
NodeProgramCheck CheckNodeProgram(const std::filesystem::path& script, std::string_view searchPath);
// The same with this process's PATH.
NodeProgramCheck CheckNodeProgram(const std::filesystem::path& script);

}  // namespace process
