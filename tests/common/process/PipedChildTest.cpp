/*
 * Starts real shell children through PipedChild::Start, giving an argument list, variables to set
 * and variables to remove. It then talks to them line by line against absolute deadlines. The
 * tests cover echoing, environment handling, writes after the child has gone, cutting of over-long
 * lines, killing a child that ignores TERM, and a program that cannot be started.
 */
#include "common/process/PipedChild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace process {
namespace {

using namespace std::chrono_literals;

// Turns a relative wait into the absolute deadline that ReadLine and WriteLine take, on
// PipedChild's own clock.
PipedChild::Clock::time_point In(std::chrono::milliseconds wait) {
    return PipedChild::Clock::now() + wait;
}

TEST(PipedChild, LinesInAndOut) {
    auto child =
        PipedChild::Start({{"sh", "-c", "echo ready; while read line; do echo \"got $line\"; done"}, {}, {}});
    ASSERT_TRUE(child);
    EXPECT_EQ(child->ReadLine(In(10s)), "ready");
    // Both lines are sent before any answer is read; the shell loop answers them in order.
    ASSERT_TRUE(child->WriteLine("one", In(5s)));
    ASSERT_TRUE(child->WriteLine("two", In(5s)));
    EXPECT_EQ(child->ReadLine(In(10s)), "got one");
    EXPECT_EQ(child->ReadLine(In(10s)), "got two");
    // A time-out gives an empty optional while the child still runs, which is why Ended stays
    // false here.
    EXPECT_FALSE(child->ReadLine(In(50ms)).has_value());  // nothing more: a time-out
    EXPECT_FALSE(child->Ended());
}

TEST(PipedChild, EnvironmentIsSetAndCleared) {
    // The variable is set in the test's own environment, so the child would inherit it unless the
    // remove list takes it away. The :-none fallback prints "none" when it is unset.
    setenv("PIPED_CHILD_GONE", "x", 1);
    auto child = PipedChild::Start({{"sh", "-c", "echo \"${PIPED_CHILD_SET}-${PIPED_CHILD_GONE:-none}\""},
                                    {{"PIPED_CHILD_SET", "yes"}},
                                    {"PIPED_CHILD_GONE"}});
    ASSERT_TRUE(child);
    EXPECT_EQ(child->ReadLine(In(10s)), "yes-none");
    unsetenv("PIPED_CHILD_GONE");
}

TEST(PipedChild, EndAndWritesToAChildThatHasGone) {
    auto child = PipedChild::Start({{"sh", "-c", "echo bye"}, {}, {}});
    ASSERT_TRUE(child);
    EXPECT_EQ(child->ReadLine(In(10s)), "bye");
    // Once the child's output is closed, ReadLine returns nothing, and Ended reports the exit.
    EXPECT_FALSE(child->ReadLine(In(10s)).has_value());
    EXPECT_TRUE(child->Ended());
    // No SIGPIPE: the write just fails, and the test goes on. An exiting child may release its input
    // a moment after its output, so writes may still be taken until then.
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    bool refused = false;
    while (!refused && std::chrono::steady_clock::now() < giveUp) {
        refused = !child->WriteLine("anyone?", In(100ms));
        if (!refused) std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(refused);
}

TEST(PipedChild, OverlongLinesAreCut) {
    // The child prints 1,200,000 x characters without a newline, then a newline, then "after". The
    // test expects kMaxLine + 1 characters back, and the rest of the long line to be dropped
    // before "after".
    auto child =
        PipedChild::Start({{"sh", "-c", "head -c 1200000 /dev/zero | tr '\\0' x; echo; echo after"}, {}, {}});
    ASSERT_TRUE(child);
    const auto first = child->ReadLine(In(20s));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), PipedChild::kMaxLine + 1);
    EXPECT_EQ(child->ReadLine(In(20s)), "after");
}

TEST(PipedChild, KillEndsAChildThatIgnoresItsInput) {
    auto child = PipedChild::Start({{"sh", "-c", "trap '' TERM; echo up; sleep 600"}, {}, {}});
    ASSERT_TRUE(child);
    EXPECT_EQ(child->ReadLine(In(10s)), "up");
    // The child ignores TERM, so Kill must still end it; the following read then finds no more
    // output.
    child->Kill();
    EXPECT_FALSE(child->ReadLine(In(10s)).has_value());
}

TEST(PipedChild, UnknownProgram) {
    // Start yields an empty result when the program cannot be started.
    EXPECT_FALSE(PipedChild::Start({{"no-such-program-here"}, {}, {}}));
}

}  // namespace
}  // namespace process
