#pragma once
// A program started for a whole-program test: its stdin and stdout are pipes, its stderr goes to a
// file, its working directory is chosen. Killed on destruction if it is still running.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class ChildProcess {
  public:
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& workDir,
                 const std::filesystem::path& stderrFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void WriteLine(const std::string& line);
    // The next line of stdout within `timeout`; nothing on time-out or end of output.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Reads lines until one satisfies `match` (returned) or `timeout` passes.
    std::optional<std::string> WaitForLine(const std::function<bool(const std::string&)>& match,
                                           std::chrono::milliseconds timeout);
    void Signal(int signal);
    pid_t Pid() const { return pid_; }
    // Exit code, or 128 + signal number; nothing if it has not ended within `timeout`.
    std::optional<int> WaitExit(std::chrono::milliseconds timeout);

  private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    std::string pending_;
    std::optional<int> exit_;
};

// A program run to its end: what it wrote on stdout and stderr, and its exit code (-1 when it did not
// end within `timeout`; it is then killed).
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};
ProgramRun RunToEnd(const std::vector<std::string>& argv, const std::filesystem::path& workDir,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace e2e
