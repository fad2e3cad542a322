#pragma once
// A rest that ends on time. A sleeping thread wakes late by the timer slack (50 µs by default on Linux)
// and the time the system takes to run it again; on the serial line every exchange pays that after its
// pause before the request. So the thread sleeps with a fine timer slack to shortly before the end and
// spins the rest. Never shorter than asked; costs at most kExactRestSpin of processor time a rest.
// Any thread (the timer slack is set for the calling thread).

#include <chrono>

namespace timekeeping {

inline constexpr std::chrono::microseconds kExactRestSpin{80};

void RestExactly(std::chrono::microseconds rest);

}  // namespace timekeeping
