#pragma once
// Exchanges and failures on the link over the last minute, and when the last good answer came, so that
// the operator sees the link's health at a glance.
// Threads: Count on the polling thread, LastMinute on any thread (a small lock, never held across an
// exchange).

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

namespace thermodesk {

struct LinkMinute {
    int exchanges = 0;
    int failures = 0;
    std::optional<std::uint32_t> lastGoodAgeMs;  // none before the first good answer
};

class LinkTally final {
  public:
    void Count(bool success, std::uint32_t nowMs);
    LinkMinute LastMinute(std::uint32_t nowMs) const;

  private:
    struct Second {
        std::uint32_t second = 0;  // nowMs / 1000 of the counts
        int exchanges = 0;
        int failures = 0;
    };

    mutable std::mutex mutex_;
    std::array<Second, 60> seconds_{};
    std::optional<std::uint32_t> lastGoodMs_;
};

}  // namespace thermodesk
