/*
 * Tests the watch that, after each port command, decides whether to run a look-up for the other
 * processes holding the port and whether to report what it found. A look-up runs after a failed
 * command, or while others were last seen, and at most once per kLookAgainMs on the wrapping
 * millisecond counter. A list is returned only when it differs from the last one reported.
 */
#include "thermodesk/link/SharedPortWatch.h"

#include <gtest/gtest.h>

namespace {

using thermodesk::SharedPortWatch;
using Holders = std::vector<serial::PortHolder>;

// Hands out the holders set at the moment and counts the look-ups.
struct FakeLookUp {
    Holders holders;
    int lookUps = 0;
    // Each call of the returned function counts itself and returns the holders set at that moment,
    // so a test can change the holders between commands.
    SharedPortWatch::LookUp Function() {
        return [this] {
            ++lookUps;
            return holders;
        };
    }
};

TEST(SharedPortWatch, NobodyIsLookedForWhileCommandsSucceed) {
    SharedPortWatch watch;
    FakeLookUp procs;
    procs.holders = {{4321, "cat"}};
    for (std::uint32_t t = 0; t < 60000; t += 1000)
        EXPECT_FALSE(watch.AfterCommand(false, t, procs.Function()));
    EXPECT_EQ(procs.lookUps, 0);
}

TEST(SharedPortWatch, FailuresLookAtMostEveryFewSecondsAndEachChangeIsToldOnce) {
    SharedPortWatch watch;
    FakeLookUp procs;
    const auto lookUp = procs.Function();
    // The first failure looks at once, but an empty list matches the empty start, so nothing is
    // returned.
    EXPECT_FALSE(watch.AfterCommand(true, 1000, lookUp)) << "nobody else: nothing to tell";
    EXPECT_EQ(procs.lookUps, 1);

    procs.holders = {{4321, "cat"}};
    EXPECT_FALSE(watch.AfterCommand(true, 1000 + SharedPortWatch::kLookAgainMs - 1, lookUp));
    EXPECT_EQ(procs.lookUps, 1) << "not again so soon";
    EXPECT_EQ(watch.AfterCommand(true, 1000 + SharedPortWatch::kLookAgainMs, lookUp), procs.holders);
    // The look runs again and finds the same list, so nothing is returned.
    EXPECT_FALSE(watch.AfterCommand(true, 1000 + 2 * SharedPortWatch::kLookAgainMs, lookUp)) << "told once";

    procs.holders = {{4321, "cat"}, {4400, "minicom"}};
    EXPECT_EQ(watch.AfterCommand(true, 1000 + 3 * SharedPortWatch::kLookAgainMs, lookUp), procs.holders);

    // Others seen last: their going is noticed even while every command succeeds.
    procs.holders = {};
    EXPECT_EQ(watch.AfterCommand(false, 1000 + 4 * SharedPortWatch::kLookAgainMs, lookUp), Holders{});
    const int looked = procs.lookUps;
    EXPECT_FALSE(watch.AfterCommand(false, 1000 + 5 * SharedPortWatch::kLookAgainMs, lookUp));
    EXPECT_EQ(procs.lookUps, looked);
}

TEST(SharedPortWatch, TheMillisecondCounterMayWrap) {
    SharedPortWatch watch;
    FakeLookUp procs;
    const auto lookUp = procs.Function();
    watch.AfterCommand(true, 0xFFFFFF00u, lookUp);
    procs.holders = {{7, "picocom"}};
    // From 0xFFFFFF00 to 100 is 256 + 100 = 356 ms by unsigned subtraction. At kLookAgainMs the
    // elapsed time is kLookAgainMs + 256, which is past the wait.
    EXPECT_FALSE(watch.AfterCommand(true, 100, lookUp)) << "356 ms later";
    EXPECT_EQ(watch.AfterCommand(true, SharedPortWatch::kLookAgainMs, lookUp), procs.holders);
}

}  // namespace
