#pragma once
// The right to use the port, held by one polling thread at a time for as long as it runs; a
// replacement thread waits here until the old one has let go.
// Threads: any; Acquire gives up when its stop token is triggered.

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace thermodesk {

class PortLease final {
  public:
    PortLease() = default;
    PortLease(const PortLease&) = delete;
    PortLease& operator=(const PortLease&) = delete;

    // True once the lease is ours; false when `stop` came first.
    bool Acquire(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        if (!released_.wait(lock, stop, [this] { return !held_; })) return false;
        held_ = true;
        return true;
    }

    void Release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable_any released_;
    bool held_ = false;
};

}  // namespace thermodesk
