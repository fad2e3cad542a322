#pragma once
// The one container of ThermoDesk's plant: an indexed sequence that locks itself for every operation,
// shared by the polling thread, the user-interface thread and the timer thread.
// Every operation is atomic on its own; a walk (Count, then At for each index) is not, so walkers
// tolerate an At that finds nothing. Elements are handed out as copies: nothing refers into the
// sequence once its lock is released.

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace thermodesk {

template <typename T>
class CSequence {
  public:
    CSequence() = default;
    CSequence(const CSequence&) = delete;
    CSequence& operator=(const CSequence&) = delete;

    int Count() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(items_.size());
    }

    // The element at index i, or nothing when i is outside 0 .. Count() - 1.
    std::optional<T> At(int i) const {
        std::lock_guard lock(mutex_);
        if (!Holds(i)) return std::nullopt;
        return items_[static_cast<std::size_t>(i)];
    }

    // 0 <= i <= Count(); any other index changes nothing.
    void Insert(int i, T value) {
        std::lock_guard lock(mutex_);
        if (i < 0 || static_cast<std::size_t>(i) > items_.size()) return;
        items_.insert(items_.begin() + i, std::move(value));
    }

    void Append(T value) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(value));
    }

    // 0 <= i < Count(); any other index changes nothing.
    void Remove(int i) {
        std::lock_guard lock(mutex_);
        if (!Holds(i)) return;
        items_.erase(items_.begin() + i);
    }

    // Removes the first element equal to `value`; false when there is none.
    bool RemoveValue(const T& value) {
        std::lock_guard lock(mutex_);
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (*it == value) {
                items_.erase(it);
                return true;
            }
        }
        return false;
    }

    bool Contains(const T& value) const {
        std::lock_guard lock(mutex_);
        for (const T& item : items_) {
            if (item == value) return true;
        }
        return false;
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        items_.clear();
    }

    // A copy of every element, taken under one lock.
    std::vector<T> Snapshot() const {
        std::lock_guard lock(mutex_);
        return std::vector<T>(items_.begin(), items_.end());
    }

  protected:
    // Runs `read` on the elements under the sequence's lock; `read` must not call back into the sequence.
    template <typename Read>
    auto ReadLocked(Read&& read) const {
        std::lock_guard lock(mutex_);
        return read(items_);
    }

    // Runs `change` on the elements under the sequence's lock; `change` must not call back into the
    // sequence.
    template <typename Change>
    auto WriteLocked(Change&& change) {
        std::lock_guard lock(mutex_);
        return change(items_);
    }

  private:
    bool Holds(int i) const { return i >= 0 && static_cast<std::size_t>(i) < items_.size(); }

    mutable std::mutex mutex_;
    std::deque<T> items_;
};

}  // namespace thermodesk
