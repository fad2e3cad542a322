/*
 * Fixtures for tests that use the real system. They provide a uniquely named temporary folder that
 * is removed with its contents, a scoped change of working directory, the master side of a raw
 * pseudo-terminal with deadline-bounded reads, and whole-file byte I/O. Two runners fork a child,
 * prepare it (with a file-size limit or without root privilege) and pass the body's result back as
 * the child's exit code. The limit and the identity change exist only in the child, so the test
 * process keeps its own.
 */
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "furnace-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the name of the folder it
    // created.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Owner permissions on the folder itself are restored first, so that a test which removed them
    // does not keep remove_all from emptying it; errors are ignored because a destructor must not
    // throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
}

CurrentDirGuard::CurrentDirGuard(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

CurrentDirGuard::~CurrentDirGuard() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

PtyPair::PtyPair() {
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal, and O_CLOEXEC
    // keeps the master out of programs the test starts.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::runtime_error("no pty");
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("no ptsname");
    slavePath_ = name;
    // cfmakeraw turns off echo, line editing and byte translation, so bytes pass through the pair
    // unchanged.
    termios raw{};
    ::tcgetattr(master_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master_, TCSANOW, &raw);
}

PtyPair::~PtyPair() {
    CloseMaster();
}

void PtyPair::CloseMaster() {
    // Resetting to -1 turns a second call, including the destructor's call after an explicit
    // CloseMaster, into a no-op.
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

void PtyPair::Write(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(master_, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried, and a short write continues from `done` until every
        // byte is out.
        if (put < 0 && errno != EINTR) throw std::runtime_error("pty write failed");
        if (put > 0) done += static_cast<std::size_t>(put);
    }
}

std::vector<std::uint8_t> PtyPair::Read(std::size_t max, int timeoutMs) {
    std::vector<std::uint8_t> got;
    // One deadline covers the whole read: with timeoutMs 500 and a first chunk after 200 ms, the
    // next poll waits at most about 300 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < max) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd watch{master_, POLLIN, 0};
        // A timeout or a poll error ends the read with whatever has arrived so far.
        if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0) break;
        std::uint8_t chunk[256];
        // The request never exceeds what is still missing, so the result holds at most `max`
        // bytes.
        const ssize_t n = ::read(master_, chunk, std::min(sizeof chunk, max - got.size()));
        if (n <= 0) break;
        got.insert(got.end(), chunk, chunk + n);
    }
    return got;
}

std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened yields an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

namespace {

// Runs `body` in a forked child once `prepare` has succeeded there; `body`'s result is the child's exit
// code (125 when `prepare` failed), -1 when the child did not exit normally.
int RunInChild(const std::function<bool()>& prepare, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    // _exit leaves without running the child's copy of atexit handlers and static destructors.
    // Only the low 8 bits of body's result survive, so 256 reads back as 0.
    if (pid == 0) ::_exit(prepare() ? body() : 125);
    int status = 0;
    // waitpid is retried when a signal interrupts it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunWithFileSizeLimit(std::uint64_t maxFileBytes, const std::function<int()>& body) {
    return RunInChild(
        [maxFileBytes] {
            // With SIGXFSZ ignored, a write past the limit fails or comes up short instead of
            // killing the child.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = maxFileBytes;  // the hard limit stays, so `body` may free the disk again
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        body);
}

int RunWithoutPrivilege(const std::function<int()>& body) {
    return RunInChild(
        [] {
            // A process that is not root has no privilege to drop.
            if (::geteuid() != 0) return true;
            // The order matters: supplementary groups and the group id must be dropped while still
            // root, because after setresuid the process can no longer change them.
            return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
                   ::setresuid(kNobody, kNobody, kNobody) == 0;
        },
        body);
}

void FreeTheDisk() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Raising the soft limit back up to the unchanged hard limit needs no privilege.
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace testing_support
