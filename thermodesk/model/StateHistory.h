#pragma once
// A capped history of live states, newest first: adding a sample beyond the cap drops the oldest.
// Storage (a ring of packed 15-byte samples) comes with the first sample and stays, so only that one
// allocates; a device that never answers, or a plant being loaded, costs no history memory.
// Not synchronised on its own; CGraph guards its two histories.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "thermodesk/state/CState.h"

namespace thermodesk {

inline constexpr std::size_t kHistoryCapacity = 2000;

class StateHistory final {
  public:
    StateHistory() = default;
    StateHistory(const StateHistory&) = delete;
    StateHistory& operator=(const StateHistory&) = delete;

    std::size_t Size() const { return size_; }
    // Sample i, 0 being the newest; nothing when i >= Size().
    std::optional<CState> At(std::size_t i) const;
    void PushFront(const CState& state);
    void Clear() { size_ = 0; }

  private:
    static constexpr std::size_t kPackedSize = 15;  // the controller's own layout of a state
    using Packed = std::array<std::uint8_t, kPackedSize>;

    static Packed Pack(const CState& state);
    static CState Unpack(const Packed& packed);

    std::unique_ptr<std::array<Packed, kHistoryCapacity>> ring_;
    std::size_t newest_ = 0;
    std::size_t size_ = 0;
};

}  // namespace thermodesk
