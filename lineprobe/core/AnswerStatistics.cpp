/*
 * Turns each tested address's tally into two report lines: the counts of failed exchanges, and the
 * minimum, median and maximum good reply times in milliseconds with one decimal.
 */
#include "lineprobe/core/AnswerStatistics.h"

#include <algorithm>

#include "common/text/Numbers.h"
#include "lineprobe/core/Texts.h"

namespace lineprobe {
namespace {

std::string Milliseconds(std::chrono::microseconds time) {
    // Format uses the "C" locale, so 1234 µs always prints as "1.2", with a point.
    return text::Format("%.1f", static_cast<double>(time.count()) / 1000.0);
}

}  // namespace

// The times are taken by value, so sorting leaves the caller's tally untouched. For {3,1,4,2} µs,
// the sorted {1,2,3,4} has middle 2, and the median is (2+3)/2, which integer microseconds cut to
// 2.
std::optional<ReplyTimeSummary> SummariseReplyTimes(std::vector<std::chrono::microseconds> times) {
    if (times.empty()) return std::nullopt;
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    const auto median = times.size() % 2 != 0 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    return ReplyTimeSummary{times.front(), median, times.back()};
}

std::vector<std::string> StatisticsLines(const std::vector<AnswerTally>& tallies) {
    std::vector<std::string> lines;
    if (tallies.empty()) return lines;
    lines.emplace_back(kStatisticsHeading);
    for (const AnswerTally& tally : tallies) {
        lines.push_back(text::Format("0x%02X: нет ответа %i, искажено %i", tally.address, tally.timeouts,
                                     tally.rejected));
        const auto summary = SummariseReplyTimes(tally.replyTimes);
        // An address with no good reply shows "-" in place of the times.
        lines.push_back(std::string("  мин/мед/макс, мс: ") +
                        (summary ? Milliseconds(summary->minimum) + "/" + Milliseconds(summary->median) +
                                       "/" + Milliseconds(summary->maximum)
                                 : std::string("-")));
    }
    return lines;
}

}  // namespace lineprobe
