/*
 * Checks that RaiseOpenFileLimit raises the soft open-file limit to the hard one, leaves the hard
 * limit unchanged, returns the new soft value, and changes nothing when called a second time.
 */
#include "thermodesk/app/OpenFileLimit.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

TEST(OpenFileLimit, TheSoftLimitRisesToTheHardOneAndTheHardOneStays) {
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    // Lowering the soft limit needs no privilege and leaves the hard limit as it was.
    if (before.rlim_cur > 64) {  // start from a low soft limit, as a fresh login may have
        before.rlim_cur = 64;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
    }
    const std::uint64_t soft = thermodesk::RaiseOpenFileLimit();
    rlimit after{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &after), 0);
    EXPECT_EQ(soft, after.rlim_cur);
    EXPECT_EQ(after.rlim_max, before.rlim_max);
    EXPECT_GE(after.rlim_cur, before.rlim_cur);
    // With an unlimited hard limit, only that the soft limit did not fall is checked.
    if (before.rlim_max != RLIM_INFINITY) {
        EXPECT_EQ(after.rlim_cur, before.rlim_max);
    }
    EXPECT_EQ(thermodesk::RaiseOpenFileLimit(), soft) << "a second call changes nothing";
}

}  // namespace
