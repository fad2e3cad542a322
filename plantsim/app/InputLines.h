#pragma once
// Splits what arrives on stdin into lines without trusting its size: a line longer than kMaxLine is
// reported as too long and skipped up to its end. Not thread-safe.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plantsim {

class InputLines final {
  public:
    static constexpr std::size_t kMaxLine = 4096;

    struct Line {
        std::string text;
        bool tooLong = false;
    };

    // Complete lines in `bytes` (and what was left over from before), without their line ends.
    std::vector<Line> Feed(std::string_view bytes);

  private:
    std::string partial_;
    bool skipping_ = false;
};

}  // namespace plantsim
