// The archive filter's masks: any text and mask match in bounded time without a crash, and typed text
// (valid UTF-8) matches exactly when the rule does: "*" any run, "?" one character, other characters
// equal without regard to case, a single remaining "*" matching the end of the text, "*" alone anything.

#include <cstdint>
#include <string>
#include <vector>

#include "common/text/Cp1251.h"
#include "tests/fuzz/support/FuzzInput.h"
#include "trendscope/archive/MatchMask.h"
#include "trendscope/reader/TextFields.h"

namespace {

// Code points of valid UTF-8.
std::u32string CodePoints(std::string_view utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(cp);
        i += 1 + static_cast<std::size_t>(extra);
    }
    return out.substr(0, trendscope::kMaxMaskCharacters);
}

std::u32string Prepared(std::string_view utf8) {
    return CodePoints(text::LowerUtf8(trendscope::TrimControls(utf8)));
}

// The rule itself, as a table over the suffixes of text and mask.
bool RuleMatches(const std::u32string& text, const std::u32string& mask) {
    if (mask == U"*") return true;
    const std::size_t n = text.size(), m = mask.size();
    std::vector<std::vector<char>> matches(n + 1, std::vector<char>(m + 1, 0));
    for (std::size_t j = 0; j <= m; ++j) matches[n][j] = j == m || (j + 1 == m && mask[j] == U'*');
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            if (mask[j] == U'*') {
                matches[i][j] = matches[i][j + 1] || matches[i + 1][j];
            } else {
                matches[i][j] = (mask[j] == U'?' || mask[j] == text[i]) && matches[i + 1][j + 1];
            }
        }
    }
    return matches[0][0] != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput input(data, size);
    const std::string maskBytes = input.Text(64);
    const std::string textBytes = input.RestText();
    trendscope::MatchMask(textBytes, maskBytes);

    const std::string mask = text::Cp1251ToUtf8(maskBytes);
    const std::string typed = text::Cp1251ToUtf8(textBytes);
    const bool matched = trendscope::MatchMask(typed, mask);
    if (typed.size() <= 512)
        FUZZ_REQUIRE_DETAIL(matched == RuleMatches(Prepared(typed), Prepared(mask)), mask);
    return 0;
}
