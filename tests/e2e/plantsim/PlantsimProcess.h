#pragma once
// A running plantsim for whole-program tests and benchmarks: started from FURNACE_BIN_DIR (else from the
// folder of the running executable) with its stdin, stdout and stderr on pipes, stopped with SIGTERM (then
// SIGKILL) when the object goes. Read its stdout (WaitForLine) or start it with "--status-interval 0", as a
// full pipe would stall it. One test thread uses it.

#include <sys/types.h>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plantsim::e2e {

std::filesystem::path PlantsimExecutable();

class PlantsimProcess final {
  public:
    explicit PlantsimProcess(const std::vector<std::string>& arguments);
    ~PlantsimProcess();
    PlantsimProcess(const PlantsimProcess&) = delete;
    PlantsimProcess& operator=(const PlantsimProcess&) = delete;

    // The next stdout line that starts with `prefix` (other lines are skipped), nullopt on time-out or EOF.
    std::optional<std::string> WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout);
    // Sends one command line and returns its answer line ("ok" or "error: ...").
    std::string Command(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    void CloseStdin();
    void Signal(int signal);
    // The exit code, nullopt when it is still running after `timeout`.
    std::optional<int> WaitExit(std::chrono::milliseconds timeout);
    std::string Stderr();

  private:
    std::optional<std::string> ReadLine(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    std::string buffered_;
    std::optional<int> exitCode_;
};

}  // namespace plantsim::e2e
