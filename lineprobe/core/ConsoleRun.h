#pragma once
// The command-line mode: opens the port, searches and tests as the window does and prints the same
// result lines on stdout; on stderr the progress (on a terminal), what went wrong, a search that found
// nothing, and what to add when neither a search nor a test was asked for. Runs on the calling thread
// and blocks until done.

#include <ostream>
#include <string>

#include "common/frame/SerialChannel.h"
#include "lineprobe/core/IdentifyExchange.h"

namespace lineprobe {

struct ConsoleOptions {
    std::string port;
    int rateIndex = 0;  // see RateTable.h
    bool rts = false;
    bool dtr = false;
    bool search = false;
    bool test = false;          // implies the search: the test covers what a search found
    bool liveProgress = false;  // stderr is a terminal: a progress line there, rewritten in place
};

enum ConsoleExit : int {
    kExitDone = 0,       // the port opened and every run asked for ended normally
    kExitPortError = 1,  // the port could not be opened
    kExitUsage = 2,      // bad command line
    kExitPortFault = 3,  // the port failed during the search or test
};

// Result lines go to `out` as they come; errors to `err`.
int RunConsole(const ConsoleOptions& options, serial::SerialChannel& channel, const ReplyClock& clock,
               std::ostream& out, std::ostream& err);

}  // namespace lineprobe
