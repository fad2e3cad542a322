/*
 * Runs plantsim as an OPC UA server on a loopback port picked at start-up, driven through
 * ChildProcess, and keeps every stdout line it reads in lines_. WaitFor, Command and Mark are the
 * only readers of that output. Each line they take from the pipe is appended, so a line passed
 * over while waiting for another is still there for Count and WritesSince. Mark drains what the
 * plant has printed and returns the current line count, which a test later passes to WritesSince
 * to see only the writes traced after that point. The constructor blocks until the "ready " line
 * or 90 seconds, and Ready reports which.
 */
#include "tests/e2e/opc/OpcPlant.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "tests/e2e/thermodesk/E2EFiles.h"

namespace opc_e2e {

using namespace std::chrono_literals;

int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

OpcPlant::OpcPlant(const testing_support::TempDir& dir, const std::vector<std::string>& controllerArguments)
    : endpoint_("opc.tcp://127.0.0.1:" + std::to_string(FreeLoopbackPort())) {
    // The controller options go after the fixed ones. --status-interval 0 keeps periodic status
    // lines out of the output.
    std::vector<std::string> argv{
        e2e::BinDir() + "/plantsim", "--protocol", "opcua",         "--endpoint", endpoint_,
        "--status-interval",         "0",          "--trace-writes"};
    argv.insert(argv.end(), controllerArguments.begin(), controllerArguments.end());
    process_ = std::make_unique<e2e::ChildProcess>(argv, dir.Path(), dir / "plantsim.err");
    // The first start on a machine makes the server's certificate; a loaded machine is slow too.
    ready_ = WaitFor([](const std::string& l) { return l.rfind("ready ", 0) == 0; }, 90s);
}

bool OpcPlant::Command(const std::string& line) {
    process_->WriteLine(line);
    // WaitFor returns true right after appending the matching line, so lines_.back() is that
    // answer. An "error..." line or 10 s of silence makes the command false.
    return WaitFor([](const std::string& l) { return l == "ok" || l.rfind("error", 0) == 0; }, 10s) &&
           lines_.back() == "ok";
}

bool OpcPlant::WaitFor(const std::function<bool(const std::string&)>& match, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // Clamped to at least 1 ms because the remaining time can reach zero or less between the
        // loop test and this call.
        auto line = process_->ReadLine(std::max(left, std::chrono::milliseconds(1)));
        // A time-out or end of output ends the wait at once, without spending the rest of the
        // limit.
        if (!line) return false;
        lines_.push_back(*line);
        if (match(*line)) return true;
    }
    return false;
}

std::size_t OpcPlant::Mark() {
    using namespace std::chrono;
    const auto end = steady_clock::now() + 1s;
    for (auto now = steady_clock::now(); now < end; now = steady_clock::now()) {
        // Each read waits at most 300 ms, so the loop stops at the first 300 ms gap or after one
        // second in all. With a line every 100 ms it runs the full second.
        const auto line = process_->ReadLine(std::min(300ms, duration_cast<milliseconds>(end - now)));
        if (!line) break;
        lines_.push_back(*line);
    }
    // Passing this count to WritesSince later skips every line already taken in.
    return lines_.size();
}

int OpcPlant::Count(const std::string& line) const {
    // Only whole lines equal to `line` count, not lines that merely contain it.
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

std::vector<std::string> OpcPlant::WritesSince(std::size_t from) const {
    std::vector<std::string> writes;
    for (std::size_t i = from; i < lines_.size(); ++i) {
        if (lines_[i].rfind("write ", 0) == 0) writes.push_back(lines_[i]);
    }
    return writes;
}

}  // namespace opc_e2e
