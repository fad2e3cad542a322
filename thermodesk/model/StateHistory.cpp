/*
 * Keeps a newest-first ring of packed states. PushFront moves the newest index one slot back,
 * wrapping, and writes there, so once the ring is full each new sample overwrites the oldest one.
 * At counts forward from the newest slot.
 */
#include "thermodesk/model/StateHistory.h"

#include <cstring>

namespace thermodesk {

std::optional<CState> StateHistory::At(std::size_t i) const {
    // This also covers a history that has never had a sample: size_ is 0, so the null ring_ is
    // never dereferenced.
    if (i >= size_) return std::nullopt;
    return Unpack((*ring_)[(newest_ + i) % kHistoryCapacity]);
}

void StateHistory::PushFront(const CState& state) {
    if (!ring_) ring_ = std::make_unique<std::array<Packed, kHistoryCapacity>>();
    // Capacity is added before subtracting so the unsigned index never goes below zero. With
    // newest_ 0 and a capacity of 2000, the new slot is 1999.
    newest_ = (newest_ + kHistoryCapacity - 1) % kHistoryCapacity;
    (*ring_)[newest_] = Pack(state);
    if (size_ < kHistoryCapacity) ++size_;
}

// Temperature (4), phase time (3), program, step, phase, error, second temperature (4).
StateHistory::Packed StateHistory::Pack(const CState& s) {
    Packed p{};
    std::memcpy(&p[0], &s.Temperature, 4);
    p[4] = static_cast<std::uint8_t>(s.PhaseTime & 0xFF);
    p[5] = static_cast<std::uint8_t>((s.PhaseTime >> 8) & 0xFF);
    p[6] = static_cast<std::uint8_t>((s.PhaseTime >> 16) & 0xFF);
    p[7] = s.Program;
    p[8] = s.Step;
    p[9] = s.Phase;
    p[10] = s.Error;
    std::memcpy(&p[11], &s.Temperature2, 4);
    return p;
}

CState StateHistory::Unpack(const Packed& p) {
    CState s;
    std::memcpy(&s.Temperature, &p[0], 4);
    s.PhaseTime = static_cast<std::uint32_t>(p[4] | (p[5] << 8) | (p[6] << 16));
    s.Program = p[7];
    s.Step = p[8];
    s.Phase = p[9];
    s.Error = p[10];
    std::memcpy(&s.Temperature2, &p[11], 4);
    return s;
}

}  // namespace thermodesk
