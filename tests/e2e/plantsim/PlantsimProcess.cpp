/*
 * Starts plantsim with posix_spawn and talks to it over three pipes. Commands go to its stdin,
 * answers and ready or status lines come from its stdout, and stderr is drained on demand for
 * failure messages. ReadLine is the only reader of stdout and keeps any bytes past the last
 * newline in buffered_, so WaitForLine and Command can follow each other without losing a line.
 * exitCode_ caches the result of waitpid, since a child can be reaped only once. Signal, WaitExit
 * and the destructor all check it first.
 */
#include "tests/e2e/plantsim/PlantsimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace plantsim::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll treats a negative time-out as waiting forever.
int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

std::filesystem::path PlantsimExecutable() {
    // FURNACE_BIN_DIR, when set, takes precedence over the folder of the running executable.
    if (const char* dir = std::getenv("FURNACE_BIN_DIR")) return std::filesystem::path(dir) / "plantsim";
    // Tests and benchmarks are built into the same folder as the programs.
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "plantsim";
}

PlantsimProcess::PlantsimProcess(const std::vector<std::string>& arguments) {
    int in[2], out[2], err[2];
    // O_CLOEXEC keeps every pipe end out of the child except the three copies that dup2 places on
    // 0, 1 and 2, which do not carry the flag.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    const std::string program = PlantsimExecutable().string();
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // posix_spawn wants non-const char*. The pointers point into `words`, which outlives the call.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int failed = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The child's ends are already closed here, so reading stdout sees end of file once plantsim
    // has gone.
    stdin_ = in[1];
    stdout_ = out[0];
    stderr_ = err[0];
    if (failed != 0) throw std::runtime_error("cannot start " + program);
}

PlantsimProcess::~PlantsimProcess() {
    // A child already reaped is left alone. Otherwise SIGTERM gets 5 s to end it before SIGKILL.
    if (!exitCode_) {
        Signal(SIGTERM);
        if (!WaitExit(std::chrono::seconds(5))) {
            Signal(SIGKILL);
            WaitExit(std::chrono::seconds(5));
        }
    }
    for (int fd : {stdin_, stdout_, stderr_}) {
        if (fd >= 0) ::close(fd);
    }
}

std::optional<std::string> PlantsimProcess::ReadLine(Clock::time_point deadline) {
    for (;;) {
        // A complete line left over from an earlier read is returned before the pipe is polled
        // again.
        if (const auto end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        pollfd watch{stdout_, POLLIN, 0};
        if (::poll(&watch, 1, RemainingMs(deadline)) <= 0) return std::nullopt;
        char chunk[4096];
        const ssize_t got = ::read(stdout_, chunk, sizeof chunk);
        // 0 from read is end of file: plantsim has closed its stdout.
        if (got <= 0) return std::nullopt;
        buffered_.append(chunk, static_cast<std::size_t>(got));
    }
}

std::optional<std::string> PlantsimProcess::WaitForLine(const std::string& prefix,
                                                        std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (auto line = ReadLine(deadline)) {
        // Only lines starting with `prefix` count. The rest are read and dropped.
        if (line->compare(0, prefix.size(), prefix) == 0) return line;
    }
    return std::nullopt;
}

std::string PlantsimProcess::Command(const std::string& line, std::chrono::milliseconds timeout) {
    const std::string bytes = line + "\n";
    // A short write is reported as the answer text rather than thrown.
    if (::write(stdin_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return "write failed";
    const auto deadline = Clock::now() + timeout;
    while (auto answer = ReadLine(deadline)) {
        // Lines that are neither "ok" nor "error:..." are skipped. "no answer" means the time ran
        // out or stdout ended.
        if (*answer == "ok" || answer->compare(0, 6, "error:") == 0) return *answer;
    }
    return "no answer";
}

void PlantsimProcess::CloseStdin() {
    if (stdin_ >= 0) ::close(stdin_);
    // -1 marks the descriptor closed, so the destructor does not close it again.
    stdin_ = -1;
}

void PlantsimProcess::Signal(int signal) {
    // No signal is sent once exitCode_ is set, since the pid has been reaped and may belong to
    // another process.
    if (pid_ > 0 && !exitCode_) ::kill(pid_, signal);
}

std::optional<int> PlantsimProcess::WaitExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!exitCode_) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // A signalled child is reported as 128 plus the signal, so SIGKILL (9) gives 137.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        } else if (Clock::now() >= deadline) {
            return std::nullopt;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return exitCode_;
}

std::string PlantsimProcess::Stderr() {
    std::string text;
    for (;;) {
        pollfd watch{stderr_, POLLIN, 0};
        // A zero time-out reads only what stderr already holds, so this never blocks.
        if (::poll(&watch, 1, 0) <= 0) return text;
        char chunk[4096];
        const ssize_t got = ::read(stderr_, chunk, sizeof chunk);
        if (got <= 0) return text;
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace plantsim::e2e
