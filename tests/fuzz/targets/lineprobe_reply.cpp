// LineProbe's reply parsing: a search of the bus and the answer test on any line behaviour end, report
// only addresses that answered at least once with a well-formed reply, and give shares within 0..100 %
// and reply-time statistics with minimum <= median <= maximum.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "lineprobe/core/AnswerStatistics.h"
#include "lineprobe/core/BusProbe.h"
#include "tests/fuzz/support/FuzzInput.h"
#include "tests/fuzz/support/ScriptedChannel.h"

namespace {

using namespace lineprobe;

class Lines final : public ProbeListener {
  public:
    void OnProgress(int position, int maximum) override {
        FUZZ_REQUIRE(position >= 0 && position <= maximum);
    }
    void OnLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// Every look at the clock moves it on by a few microseconds from the input.
class InputClock final : public ReplyClock {
  public:
    explicit InputClock(fuzzing::FuzzInput& input) : input_(input) {}
    std::chrono::steady_clock::time_point Now() const override {
        now_ += std::chrono::microseconds(input_.Byte());
        return now_;
    }

  private:
    fuzzing::FuzzInput& input_;
    mutable std::chrono::steady_clock::time_point now_{};
};

void CheckPercentages(const std::vector<std::string>& lines) {
    const std::string prefix = "Проверка 0x";
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) != 0) continue;
        const int percent = std::stoi(line.substr(line.find(": ") + 2));
        FUZZ_REQUIRE_DETAIL(percent >= 0 && percent <= 100, line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput input(data, size);
    fuzzing::ScriptedChannel channel(input);
    channel.Open();
    Lines listener;
    const RunOutcome search = SearchBus(channel, std::stop_token{}, listener);
    // A found address needs a reply that passed the frame checks: a well-formed one, or one made whole
    // from the input's own bytes (seven of them at least).
    FUZZ_REQUIRE(search.found.count() <= channel.WellFormedReplies() + size / 7);

    InputClock clock(input);
    const RunOutcome test = TestFound(channel, search.found, std::stop_token{}, listener, clock);
    FUZZ_REQUIRE(test.end != RunEnd::Cancelled);
    CheckPercentages(listener.lines);

    std::vector<std::chrono::microseconds> times;
    for (const std::uint8_t b : input.Bytes(32)) times.emplace_back(b * 37 % 1000);
    if (const auto summary = SummariseReplyTimes(times)) {
        FUZZ_REQUIRE(summary->minimum <= summary->median && summary->median <= summary->maximum);
    }
    return 0;
}
