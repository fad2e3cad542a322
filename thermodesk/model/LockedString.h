#pragma once
// A text field that one thread may rewrite while others read it (captions, folders, record texts).

#include <mutex>
#include <string>
#include <utility>

namespace thermodesk {

class LockedString final {
  public:
    explicit LockedString(std::string value = {}) : value_(std::move(value)) {}
    LockedString(const LockedString&) = delete;
    LockedString& operator=(const LockedString&) = delete;

    std::string Get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void Set(std::string value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }

  private:
    mutable std::mutex mutex_;
    std::string value_;
};

}  // namespace thermodesk
