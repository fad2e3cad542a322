#pragma once
// A helper program started with its standard input and output on local sockets and its standard error
// shared with ours: lines go in, lines come out, each wait bounded by a deadline. The child runs in its own
// process group, so a Ctrl-C meant for us does not reach it; it is expected to end when its input closes.
// Writing to a child that has gone fails instead of raising SIGPIPE.
// Threads: one thread at a time uses an object.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace process {

struct ChildSpec {
    std::vector<std::string> argv;  // argv[0] is looked up in PATH
    std::vector<std::pair<std::string, std::string>> setEnv;
    std::vector<std::string> unsetEnv;
};

class PipedChild final {
  public:
    using Clock = std::chrono::steady_clock;
    // Output lines longer than this are cut off and the rest of the line dropped.
    static constexpr std::size_t kMaxLine = 1 << 20;

    // nullptr when the program cannot be started.
    static std::unique_ptr<PipedChild> Start(const ChildSpec& spec);
    // Closes the child's input, gives it two seconds to end, then kills it.
    ~PipedChild();
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;

    // "\n" is appended. False when the child's input is gone or it does not take the line by `deadline`.
    bool WriteLine(std::string_view line, Clock::time_point deadline);
    // The next output line; nullopt on time-out or at the end of the output (see Ended).
    std::optional<std::string> ReadLine(Clock::time_point deadline);
    // Every complete line that has arrived, without waiting.
    std::vector<std::string> ReadAvailable();
    // Readable when output has arrived; for a caller's poll loop.
    int OutputFd() const { return output_; }
    bool Ended() const { return ended_; }
    pid_t Pid() const { return pid_; }
    // Kills the child at once (and its process group).
    void Kill();

  private:
    PipedChild(pid_t pid, int input, int output) : pid_(pid), input_(input), output_(output) {}
    // Reads what is there; false at the end of the output.
    bool Fill();
    std::optional<std::string> TakeLine();
    void Reap(std::chrono::milliseconds patience);

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
    bool skipping_ = false;  // inside an over-long line
    bool ended_ = false;
    bool reaped_ = false;
};

}  // namespace process
