#pragma once
// What the test learns about one controller beyond its share of good answers: why the others failed
// (no whole reply in time, or a reply that failed the frame checks) and how long good replies took.
// Plain values; any thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lineprobe {

struct AnswerTally {
    std::uint8_t address = 0;
    int good = 0;
    int timeouts = 0;  // no whole reply within the read time-out (including a request the port did not take)
    int rejected = 0;  // a reply of the right size that failed a frame check
    std::vector<std::chrono::microseconds> replyTimes;  // from the request written to the good reply read
};

struct ReplyTimeSummary {
    std::chrono::microseconds minimum{0};
    std::chrono::microseconds median{0};  // of an even count: the mean of the middle two
    std::chrono::microseconds maximum{0};
};

std::optional<ReplyTimeSummary> SummariseReplyTimes(std::vector<std::chrono::microseconds> times);

// The heading and two lines per tested address; nothing when no address was tested.
std::vector<std::string> StatisticsLines(const std::vector<AnswerTally>& tallies);

}  // namespace lineprobe
