/*
 * Forks and execs a program in a given working folder, with stdin and stdout on pipes and stderr
 * sent to a file. ReadLine buffers partial output in pending_ so lines come out whole across
 * reads, and WaitForLine reads through it until a predicate matches. WaitExit caches the exit
 * status in exit_ once it reaps the child. Otherwise the destructor kills and reaps the child, and
 * in either case it closes the pipes. RunToEnd uses one such child to collect all stdout, the exit
 * code and the stderr file of a program expected to finish by itself.
 */
#include "tests/e2e/thermodesk/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "tests/support/TestSupport.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& workDir,
                           const std::filesystem::path& stderrFile) {
    int in[2];
    int out[2];
    // O_CLOEXEC keeps these pipe ends out of the exec'd program. Only the dup2 copies on 0 and 1
    // survive exec.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // If open fails, err is -1 and the child keeps the parent's stderr.
    const int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<char*> args;
    // The argument array is built before fork, so the child only duplicates descriptors, changes
    // folder and execs. execv does not write to the strings.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        // 126 means the working folder could not be entered and 127 means execv returned, so a bad
        // path shows in the exit code.
        if (::chdir(workDir.c_str()) != 0) ::_exit(126);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The parent drops the child's ends, so stdout reaches end of file when the program exits.
    if (err >= 0) ::close(err);
    stdin_ = in[1];
    stdout_ = out[0];
}

ChildProcess::~ChildProcess() {
    // An unreaped child is killed and waited for without a limit, so none outlives the object.
    if (!exit_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (stdin_ >= 0) ::close(stdin_);
    if (stdout_ >= 0) ::close(stdout_);
}

void ChildProcess::WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    // A short write throws, so a test stops at once instead of waiting for an answer to a command
    // never sent.
    if (::write(stdin_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        throw std::runtime_error("write to child failed");
    }
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (true) {
        const auto newline = pending_.find('\n');
        if (newline != std::string::npos) {
            std::string line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return line;
        }
        pollfd watch{stdout_, POLLIN, 0};
        const int ready = ::poll(&watch, 1, RemainingMs(end));
        // A signal that interrupts poll is retried with the remaining time rather than taken as a
        // time-out.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char chunk[4096];
        const ssize_t got = ::read(stdout_, chunk, sizeof chunk);
        // 0 is end of file: the program closed its stdout.
        if (got <= 0) return std::nullopt;
        pending_.append(chunk, static_cast<std::size_t>(got));
    }
}

std::optional<std::string> ChildProcess::WaitForLine(const std::function<bool(const std::string&)>& match,
                                                     std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        auto line = ReadLine(std::chrono::milliseconds(RemainingMs(end)));
        if (!line) return std::nullopt;
        // Lines that do not match are dropped, unlike in OpcPlant::WaitFor, which keeps them.
        if (match(*line)) return line;
    }
    return std::nullopt;
}

void ChildProcess::Signal(int signal) {
    if (!exit_) ::kill(pid_, signal);
}

std::optional<int> ChildProcess::WaitExit(std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (!exit_) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // A signalled child is reported as 128 plus the signal, for example 143 for SIGTERM.
            exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (Clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exit_;
}

ProgramRun RunToEnd(const std::vector<std::string>& argv, const std::filesystem::path& workDir,
                    std::chrono::milliseconds timeout) {
    // The stderr file sits in workDir under a fixed name and is removed after it is read.
    const std::filesystem::path errFile = workDir / ".stderr-of-run";
    ProgramRun run;
    {
        // The child lives in this scope, so it is reaped or killed and its pipes closed before the
        // stderr file is read.
        ChildProcess child(argv, workDir, errFile);
        const auto end = Clock::now() + timeout;
        // Stdout is read until end of file or the deadline, and each line gets its newline back.
        while (auto line = child.ReadLine(std::chrono::milliseconds(RemainingMs(end))))
            run.out += *line + "\n";
        // -1 means the program had not exited within what was left of the time-out.
        run.exitCode = child.WaitExit(std::chrono::milliseconds(RemainingMs(end))).value_or(-1);
    }
    run.err = testing_support::ReadFileBytes(errFile);
    std::filesystem::remove(errFile);
    return run;
}

}  // namespace e2e
