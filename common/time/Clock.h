#pragma once
// Injected clocks: programs use the system ones, tests drive their own.

#include <cstdint>

namespace timekeeping {

struct LocalDateTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

class WallClock {
  public:
    virtual ~WallClock() = default;
    virtual LocalDateTime Now() const = 0;
};

// The millisecond counter of the step read times; it wraps at 2^32.
class MillisecondCounter {
  public:
    virtual ~MillisecondCounter() = default;
    virtual std::uint32_t NowMs() const = 0;
};

class SystemWallClock final : public WallClock {
  public:
    LocalDateTime Now() const override;
};

class SystemMillisecondCounter final : public MillisecondCounter {
  public:
    std::uint32_t NowMs() const override;
};

const WallClock& SystemWall();
const MillisecondCounter& SystemCounter();

}  // namespace timekeeping
