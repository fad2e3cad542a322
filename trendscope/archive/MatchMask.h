#pragma once
// The filter masks of the archive list: "*" any run of characters, "?" any one character, every other
// character equal without regard to letter case (Cyrillic included). Text and mask are trimmed and
// cut to 1,023 characters first. A remaining "*" also matches the end of the text, a longer run of
// stars does not. Runs in time proportional to text length × mask length at worst, whatever the input
// (no backtracking that grows with the number of stars). Pure function; any thread.

#include <string_view>

namespace trendscope {

inline constexpr std::size_t kMaxMaskCharacters = 1023;

bool MatchMask(std::string_view text, std::string_view mask);

}  // namespace trendscope
