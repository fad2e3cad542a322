#pragma once
// Small fixtures shared by the tests: a temporary folder, a pseudo-terminal pair, a settable clock.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/time/Clock.h"

namespace testing_support {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Changes the working directory for the lifetime of the guard.
class CurrentDirGuard {
  public:
    explicit CurrentDirGuard(const std::filesystem::path& dir);
    ~CurrentDirGuard();
    CurrentDirGuard(const CurrentDirGuard&) = delete;
    CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;

  private:
    std::filesystem::path previous_;
};

// The master side of a pseudo-terminal; the slave is what a program opens as its port.
class PtyPair {
  public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    void Write(const std::vector<std::uint8_t>& bytes);
    // Reads what arrived within `timeoutMs` (up to `max` bytes).
    std::vector<std::uint8_t> Read(std::size_t max, int timeoutMs);
    void CloseMaster();

  private:
    int master_ = -1;
    std::string slavePath_;
};

class FixedWallClock final : public timekeeping::WallClock {
  public:
    timekeeping::LocalDateTime now{2013, 3, 5, 14, 7, 9, 0};
    timekeeping::LocalDateTime Now() const override { return now; }
};

std::string ReadFileBytes(const std::filesystem::path& file);

// A full disk: runs `body` in a forked child whose files cannot grow beyond `maxFileBytes` (SIGXFSZ
// ignored, so a write past the limit fails or comes up short, as on a full disk). Returns `body`'s
// result as the child's exit code, or -1 when the child did not exit normally. The limit never
// reaches this process; `body` reports through its result, not through test assertions, and may lift
// the limit (FreeTheDisk) to see what happens once there is room again.
int RunWithFileSizeLimit(std::uint64_t maxFileBytes, const std::function<int()>& body);
void FreeTheDisk();

// The user and group that tests run as when root's privilege must not count (65534, "nobody").
inline constexpr unsigned kNobody = 65534;
// Permission bits do not stop root: runs `body` in a forked child that has dropped root's privilege
// (as kNobody, when the tests run as root), so that a file without permission is refused as it is
// refused to any user. Returns `body`'s result as the child's exit code, 125 when the privilege could
// not be dropped, -1 when the child did not exit normally; `body` reports through its result.
int RunWithoutPrivilege(const std::function<int()>& body);
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace testing_support
