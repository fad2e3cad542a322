#include "common/time/ExactRest.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The rest before a request may end late, but never early: the controllers need all of it.
TEST(ExactRest, NeverEndsBeforeItsTime) {
    for (const std::chrono::microseconds rest : {0us, 50us, 2000us, 5000us}) {
        const auto start = std::chrono::steady_clock::now();
        timekeeping::RestExactly(rest);
        EXPECT_GE(std::chrono::steady_clock::now() - start, rest) << rest.count() << " us";
    }
}

}  // namespace
