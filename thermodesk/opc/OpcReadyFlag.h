#pragma once
// OpcReady: set once the OPC tag file has been written; the polling thread waits for it (asleep, not
// spinning) before it initialises the OPC client.
// Threads: any.

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace thermodesk::opc {

class OpcReadyFlag final {
  public:
    void Set() {
        {
            std::lock_guard lock(mutex_);
            set_ = true;
        }
        changed_.notify_all();
    }
    bool IsSet() const {
        std::lock_guard lock(mutex_);
        return set_;
    }
    // True once set; false when `stop` came first.
    bool Wait(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        return changed_.wait(lock, stop, [this] { return set_; });
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    bool set_ = false;
};

}  // namespace thermodesk::opc
