#pragma once
// A pause that a cooperative stop request cuts short.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace timekeeping {

inline void PauseUnlessStopped(std::chrono::milliseconds pause, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, stop, pause, [] { return false; });
}

}  // namespace timekeeping
