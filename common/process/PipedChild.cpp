/*
 * Starts a helper program with posix_spawnp, its standard input and output on the far ends of two
 * Unix socket pairs, and keeps the near ends to send lines in and read lines out. Start builds the
 * argument and environment arrays, puts the child in a new process group with default SIGPIPE,
 * SIGINT and SIGTERM handling and no blocked signals, and makes the output end non-blocking.
 * ReadLine and ReadAvailable go through Fill, which moves bytes into buffer_ and cuts over-long
 * lines, and TakeLine, which splits one line off at a time. The destructor and Kill end in Reap,
 * which reaps the child once and records that in reaped_.
 */
#include "common/process/PipedChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

// This process's environment, the base that ChildEnvironment edits for the child.
extern char** environ;

namespace process {
namespace {

// Copies every inherited variable whose name is in neither list, then appends each setEnv pair, so
// a setEnv key replaces the inherited value. Example: inherited PATH=/bin and LANG=C, with setEnv
// {LANG, en} and unsetEnv {PATH}, gives just LANG=en. An entry without '=' is compared by its
// whole text.
std::vector<std::string> ChildEnvironment(const ChildSpec& spec) {
    std::vector<std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view variable(*entry);
        const std::string_view name = variable.substr(0, variable.find('='));
        bool replaced = false;
        for (const auto& unset : spec.unsetEnv) replaced = replaced || name == unset;
        for (const auto& [key, value] : spec.setEnv) replaced = replaced || name == key;
        if (!replaced) variables.emplace_back(variable);
    }
    for (const auto& [key, value] : spec.setEnv) variables.push_back(key + "=" + value);
    return variables;
}

// The null-terminated array that posix_spawnp takes; the pointers point into `texts`, which must
// stay alive and unchanged until the spawn call returns.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Turns a deadline into a poll timeout: 0 once it has passed, the whole milliseconds left
// otherwise (1500.7 ms left gives 1500), capped at 2^30 so the value fits in an int.
int MillisecondsUntil(PipedChild::Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - PipedChild::Clock::now());
    return left.count() > 0 ? static_cast<int>(std::min<long long>(left.count(), 1 << 30)) : 0;
}

}  // namespace

std::unique_ptr<PipedChild> PipedChild::Start(const ChildSpec& spec) {
    // argv[0] names the program to run, so there is nothing to start without it.
    if (spec.argv.empty()) return nullptr;
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    // SOCK_CLOEXEC keeps all four ends out of the child; only the copies that dup2 places on
    // descriptors 0 and 1 survive exec, because dup2 does not carry the close-on-exec flag over.
    // in[1] and out[1] go to the child; in[0] and out[0] stay here.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) return nullptr;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, out) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group id 0 makes the child the leader of a new group whose id is its pid, which is why Kill
    // and Reap signal -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    // Ignored signals and the signal mask carry over into the child, so these three are reset to
    // default and the mask is emptied.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // Copied because Pointers needs writable char* into strings that live until the spawn call.
    std::vector<std::string> arguments = spec.argv;
    std::vector<std::string> environment = ChildEnvironment(spec);
    auto argv = Pointers(arguments);
    auto envp = Pointers(environment);
    pid_t pid = -1;
    // posix_spawnp reports failure through its return value, not errno.
    const int failed = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[1]);
    ::close(out[1]);
    if (failed != 0) {
        ::close(in[0]);
        ::close(out[0]);
        return nullptr;
    }
    ::fcntl(out[0], F_SETFL, ::fcntl(out[0], F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<PipedChild>(new PipedChild(pid, in[0], out[0]));
}

PipedChild::~PipedChild() {
    // Input is closed first so the child sees end-of-input and can exit while Reap waits; output
    // is closed only after reaping.
    if (input_ >= 0) ::close(input_);
    Reap(std::chrono::milliseconds(2000));
    if (output_ >= 0) ::close(output_);
}

void PipedChild::Kill() {
    if (!reaped_) ::kill(-pid_, SIGKILL);
    Reap(std::chrono::milliseconds(2000));
}

// Checks waitpid every 5 ms until the child has exited, waitpid fails with something other than
// EINTR, or `patience` runs out; then it kills the group and waits without a limit. reaped_ is set
// on every path, so later calls return at once.
void PipedChild::Reap(std::chrono::milliseconds patience) {
    if (reaped_) return;
    const auto end = Clock::now() + patience;
    while (true) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_ || (done < 0 && errno != EINTR)) break;
        if (Clock::now() >= end) {
            ::kill(-pid_, SIGKILL);
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reaped_ = true;
}

bool PipedChild::WriteLine(std::string_view line, Clock::time_point deadline) {
    // The newline is added to a copy so that it goes out in the same sends as the text.
    std::string bytes(line);
    bytes += '\n';
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a gone child into an EPIPE failure; MSG_DONTWAIT lets the deadline be
        // enforced with poll. False can come after part of the line has been sent.
        const ssize_t n =
            ::send(input_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd watch{input_, POLLOUT, 0};
            const int timeout = MillisecondsUntil(deadline);
            if (timeout == 0 || ::poll(&watch, 1, timeout) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

// Reads until EAGAIN (true) or until read returns 0 or fails (ended_ set, false). When buffer_
// grows past kMaxLine with no newline in it, a newline is added and skipping_ drops the child's
// bytes up to and including its next newline. The check is on the whole buffer, so no cut is made
// while an earlier complete line is still waiting in it.
bool PipedChild::Fill() {
    char chunk[4096];
    while (true) {
        const ssize_t n = ::read(output_, chunk, sizeof chunk);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                if (skipping_) {
                    if (chunk[i] == '\n') skipping_ = false;
                    continue;
                }
                buffer_ += chunk[i];
                if (buffer_.size() > kMaxLine && buffer_.find('\n') == std::string::npos) {
                    buffer_ += '\n';  // cut here; the rest of the line is dropped
                    skipping_ = true;
                }
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        ended_ = true;
        return false;
    }
}

std::optional<std::string> PipedChild::TakeLine() {
    // Returns only complete lines; bytes after the last newline stay in buffer_.
    const auto end = buffer_.find('\n');
    if (end == std::string::npos) return std::nullopt;
    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    return line;
}

// Returns a buffered line first. Once the output has ended it makes one last TakeLine and then
// gives nullopt; otherwise it polls for input until the deadline. A poll time-out loops back and
// ends on the timeout == 0 check, and EINTR retries.
std::optional<std::string> PipedChild::ReadLine(Clock::time_point deadline) {
    while (true) {
        if (auto line = TakeLine()) return line;
        if (ended_ || !Fill()) return TakeLine();
        if (auto line = TakeLine()) return line;
        pollfd watch{output_, POLLIN, 0};
        const int timeout = MillisecondsUntil(deadline);
        if (timeout == 0) return std::nullopt;
        if (::poll(&watch, 1, timeout) < 0 && errno != EINTR) return std::nullopt;
    }
}

std::vector<std::string> PipedChild::ReadAvailable() {
    // One non-blocking Fill; a partly received line stays buffered for the next call.
    if (!ended_) Fill();
    std::vector<std::string> lines;
    while (auto line = TakeLine()) lines.push_back(std::move(*line));
    return lines;
}

}  // namespace process
