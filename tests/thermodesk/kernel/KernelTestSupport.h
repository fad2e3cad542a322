#pragma once
// Fixtures of the kernel tests: an error log that remembers its messages, file writers in CP1251 and a
// bounded wait for a condition the polling thread brings about.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/text/Cp1251.h"
#include "common/time/Clock.h"
#include "tests/support/TestSupport.h"
#include "thermodesk/log/ErrorLog.h"

namespace kernel_testing {

class RecordingLog final : public thermodesk::ErrorLog {
  public:
    explicit RecordingLog(std::filesystem::path file = "/dev/null") : ErrorLog(std::move(file)) {}
    void WriteLog(std::string_view message) override {
        std::lock_guard lock(mutex_);
        messages_.emplace_back(message);
    }
    std::vector<std::string> Messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    int Count(std::string_view message) const {
        int n = 0;
        for (const auto& m : Messages()) n += (m == message);
        return n;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
};

// A wall clock that moves on by one second each time it is read, from 05.03.2013 14:07:09; any thread.
class CountingWallClock final : public timekeeping::WallClock {
  public:
    timekeeping::LocalDateTime Now() const override {
        const int s = 9 + seconds_.fetch_add(1);
        return {2013, 3, 5, 14, 7 + s / 60, s % 60, 0};
    }

  private:
    mutable std::atomic<int> seconds_{0};
};

// Lines are joined with CR LF and stored in CP1251.
inline void WriteCp1251Lines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::string utf8;
    for (const auto& line : lines) utf8 += line + "\r\n";
    testing_support::WriteFileBytes(file, text::Utf8ToCp1251(utf8));
}

inline std::string ReadUtf8(const std::filesystem::path& file) {
    return text::Cp1251ToUtf8(testing_support::ReadFileBytes(file));
}

// True once `condition` holds; false after `limit` (a generous bound, not a speed requirement).
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

}  // namespace kernel_testing
