/*
 * Tests LateReplyWatch, which decides whether replies keep arriving after the read time-out. It
 * learns this from how each read ended and from the byte count waiting before the next request.
 * Only a time-out followed by waiting bytes counts as late, and the judgement covers a window of
 * recent reads.
 */
#include "thermodesk/link/LateReplyWatch.h"

#include <gtest/gtest.h>

namespace {

using thermodesk::LateReplyWatch;

// One exchange: the read's end, then what waits before the next request.
struct Exchange {
    bool timedOut;
    std::size_t waitingAfter;
};

// A fresh watch receives the pattern `repeat` times, each exchange in the order CComm uses: read
// end, then input waiting.
bool LateAfter(const std::vector<Exchange>& exchanges, int repeat) {
    LateReplyWatch watch;
    for (int i = 0; i < repeat; ++i) {
        for (const auto& e : exchanges) {
            watch.ReadEnded(e.timedOut);
            watch.InputBeforeRequest(e.waitingAfter);
        }
    }
    return watch.Late();
}

// A time-out with nothing waiting (silent controller) and waiting bytes after a completed read
// (corrupt reply) are not late. "Three in five late" has three time-outs followed by 7, 7 and 2
// bytes; the kLateAtLeast cases mark the exact boundary.
TEST(LateReplyWatch, OnlyRepliesThatKeepCompletingAfterTheTimeOutCount) {
    struct Case {
        const char* line;
        std::vector<Exchange> exchanges;
        int repeat;
        bool late;
    };
    const std::vector<Case> cases{
        {"silent controller", {{true, 0}}, 40, false},
        {"healthy line", {{false, 0}}, 40, false},
        {"corrupted or over-long replies", {{false, 3}}, 40, false},
        {"every reply late", {{true, 7}}, 40, true},
        {"just enough late replies", {{true, 7}}, LateReplyWatch::kLateAtLeast, true},
        {"one late reply too few", {{true, 7}}, LateReplyWatch::kLateAtLeast - 1, false},
        {"three in five late", {{true, 7}, {false, 0}, {true, 7}, {true, 0}, {true, 2}}, 10, true},
        {"a stray byte now and then",
         {{true, 1},
          {false, 0},
          {false, 0},
          {false, 0},
          {false, 0},
          {false, 0},
          {false, 0},
          {false, 0},
          {false, 0},
          {false, 0}},
         10,
         false},
    };
    for (const auto& c : cases) EXPECT_EQ(LateAfter(c.exchanges, c.repeat), c.late) << c.line;
}

TEST(LateReplyWatch, ALineThatRecoversIsNoLongerLate) {
    LateReplyWatch watch;
    for (int i = 0; i < 10; ++i) {
        watch.ReadEnded(true);
        watch.InputBeforeRequest(7);
    }
    ASSERT_TRUE(watch.Late());
    // kReadsWatched clean exchanges push every late read out of the window.
    for (std::size_t i = 0; i < LateReplyWatch::kReadsWatched; ++i) {
        watch.ReadEnded(false);
        watch.InputBeforeRequest(0);
    }
    EXPECT_FALSE(watch.Late());
}

}  // namespace
