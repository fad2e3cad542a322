#pragma once
// Tells a line whose replies keep arriving just after the read time-out (ByteTime too short for it) from
// silent or faulty controllers: a reply that came after its reader gave up shows as bytes waiting before
// the next request, while the read before that request timed out. Silence leaves nothing waiting; a
// corrupted or over-long reply does not time out. "Keep arriving" is at least kLateAtLeast of the last
// kReadsWatched reads, so a stray late byte says nothing and a line that recovers is no longer late.
// The time-out rule itself stays as it is.
// Threads: the polling thread only.

#include <bitset>
#include <cstddef>

namespace thermodesk {

class LateReplyWatch final {
  public:
    static constexpr std::size_t kReadsWatched = 32;
    static constexpr std::size_t kLateAtLeast = 4;

    void ReadEnded(bool timedOut);
    void InputBeforeRequest(std::size_t waiting);
    bool Late() const { return late_.count() >= kLateAtLeast; }

  private:
    std::bitset<kReadsWatched> late_;  // one bit per read, the newest at bit 0
    bool lastReadTimedOut_ = false;
};

}  // namespace thermodesk
