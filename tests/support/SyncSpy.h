#pragma once
// Watches the calls that make files durable. Linked into a test program, this replaces fsync,
// fdatasync and close for the whole program: each forwards to the C library, fsync and fdatasync are
// recorded with the path of their descriptor, and a call may be made to fail on purpose. One spy at a
// time; any thread.

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct SyncCall {
    std::string function;        // "fsync" or "fdatasync"
    std::filesystem::path path;  // what the descriptor named at the time of the call
};

class SyncSpy {
  public:
    SyncSpy();
    ~SyncSpy();
    SyncSpy(const SyncSpy&) = delete;
    SyncSpy& operator=(const SyncSpy&) = delete;

    std::vector<SyncCall> Calls() const;
    void Clear();
    // Calls on a descriptor whose path contains `pathPart` fail with `error` (close closes first).
    void FailSync(std::string pathPart, int error);
    void FailClose(std::string pathPart, int error);
};

}  // namespace testing_support
