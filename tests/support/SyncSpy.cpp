/*
 * Replaces fsync, fdatasync and close for the whole test program. Each wrapper forwards to the
 * next definition that dlsym(RTLD_NEXT) finds, except while a SyncSpy exists, when sync calls are
 * recorded and calls on a chosen path can be made to fail. The three wrappers and every SyncSpy
 * method share one SpyState guarded by one mutex. The SyncSpy constructor switches that state on;
 * the destructor switches it off and drops both the recorded calls and any failures, so nothing
 * carries over into the next test. A descriptor is identified by the path that /proc/self/fd
 * reports for it at the moment of the call.
 */
#include "tests/support/SyncSpy.h"

#include <dlfcn.h>
#include <unistd.h>
#include <cerrno>
#include <mutex>
#include <optional>

namespace testing_support {
namespace {

struct Failure {
    std::string pathPart;
    int error = 0;
};

struct SpyState {
    std::mutex mutex;
    bool active = false;
    std::vector<SyncCall> calls;
    std::optional<Failure> failSync;
    std::optional<Failure> failClose;
};

// Never destroyed: descriptors are still closed while the program exits.
SpyState& State() {
    static SpyState* const state = new SpyState;
    return *state;
}

std::filesystem::path PathOf(int fd) {
    std::error_code error;
    // The error_code overload keeps an unknown or already closed descriptor from throwing; the
    // path then comes back empty, and a non-empty pathPart cannot be found in it.
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
}

bool Matches(const std::optional<Failure>& failure, const std::filesystem::path& path) {
    // This is a substring test: a pathPart of "alarms" matches both "/tmp/x/alarms.csv" and
    // "/tmp/x/alarms.csv.tmp".
    return failure && path.string().find(failure->pathPart) != std::string::npos;
}

template <typename Function>
Function Next(const char* name) {
    // RTLD_NEXT skips the wrappers in this file and finds the definition loaded after it, the C
    // library's.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// The recorded or failing outcome of a sync call; nothing when it should simply go through.
std::optional<int> SyncCalled(const char* function, int fd) {
    SpyState& state = State();
    std::lock_guard lock(state.mutex);
    // Outside a spy's lifetime nothing is recorded, and the caller goes on to the real function.
    if (!state.active) return std::nullopt;
    const std::filesystem::path path = PathOf(fd);
    // The call is recorded before the failure check, so a call that is then made to fail still
    // appears in Calls().
    state.calls.push_back({function, path});
    if (!Matches(state.failSync, path)) return std::nullopt;
    // On an injected failure the real sync function is never reached; only -1 and errno come back.
    errno = state.failSync->error;
    return -1;
}

}  // namespace

SyncSpy::SyncSpy() {
    std::lock_guard lock(State().mutex);
    State().active = true;
}

SyncSpy::~SyncSpy() {
    std::lock_guard lock(State().mutex);
    State().active = false;
    State().calls.clear();
    State().failSync.reset();
    State().failClose.reset();
}

std::vector<SyncCall> SyncSpy::Calls() const {
    std::lock_guard lock(State().mutex);
    return State().calls;
}

void SyncSpy::Clear() {
    std::lock_guard lock(State().mutex);
    State().calls.clear();
}

void SyncSpy::FailSync(std::string pathPart, int error) {
    std::lock_guard lock(State().mutex);
    State().failSync = Failure{std::move(pathPart), error};
}

void SyncSpy::FailClose(std::string pathPart, int error) {
    std::lock_guard lock(State().mutex);
    State().failClose = Failure{std::move(pathPart), error};
}

}  // namespace testing_support

using testing_support::SyncCalled;

extern "C" int fsync(int fd) {
    // The function-local static looks the real symbol up once, on the first call, and that
    // initialization is thread-safe.
    static const auto real = testing_support::Next<int (*)(int)>("fsync");
    if (const auto outcome = SyncCalled("fsync", fd)) return *outcome;
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto real = testing_support::Next<int (*)(int)>("fdatasync");
    if (const auto outcome = SyncCalled("fdatasync", fd)) return *outcome;
    return real(fd);
}

extern "C" int close(int fd) {
    static const auto real = testing_support::Next<int (*)(int)>("close");
    std::optional<int> error;
    {
        auto& state = testing_support::State();
        std::lock_guard lock(state.mutex);
        // The decision is made before the real close, because once the descriptor is closed
        // /proc/self/fd no longer names it.
        if (state.active && state.failClose &&
            testing_support::Matches(state.failClose, testing_support::PathOf(fd))) {
            error = state.failClose->error;
        }
    }
    // The descriptor is really closed even when a failure is injected; only the return value and
    // errno are changed.
    const int result = real(fd);
    if (!error) return result;
    // errno is set after the real close, so the real call cannot overwrite the injected value.
    errno = *error;
    return -1;
}
