#pragma once
// plantsim serving its register controllers over OPC UA for a whole-program test: a free port on the
// loopback, every write a client makes traced, and every line it prints kept for the test to search.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/thermodesk/ChildProcess.h"
#include "tests/support/TestSupport.h"

namespace opc_e2e {

// A TCP port on 127.0.0.1 that nothing listens on right now.
int FreeLoopbackPort();

class OpcPlant final {
  public:
    // `controllerArguments`: --system/--controller/--program options. Waits for its "ready" line.
    OpcPlant(const testing_support::TempDir& dir, const std::vector<std::string>& controllerArguments);

    const std::string& Endpoint() const { return endpoint_; }
    bool Ready() const { return ready_; }
    // A console command; true on its "ok".
    bool Command(const std::string& line);
    // True once a line printed from now on satisfies `match` (lines read meanwhile are kept).
    bool WaitFor(const std::function<bool(const std::string&)>& match, std::chrono::seconds limit);
    bool WaitForLine(const std::string& line, std::chrono::seconds limit) {
        return WaitFor([&line](const std::string& l) { return l == line; }, limit);
    }
    // Takes in what has been printed (until it is quiet for a moment, at most a second: a polled plant
    // is never quiet, its claims and releases go on) and returns the number of lines.
    std::size_t Mark();
    // Every line printed so far.
    const std::vector<std::string>& Lines() const { return lines_; }
    int Count(const std::string& line) const;
    // Lines from index `from` on that start with "write ".
    std::vector<std::string> WritesSince(std::size_t from) const;

  private:
    std::string endpoint_;
    std::unique_ptr<e2e::ChildProcess> process_;
    std::vector<std::string> lines_;
    bool ready_ = false;
};

}  // namespace opc_e2e
