#pragma once
// Small text rules shared by the protocol readers. Pure functions; any thread.

#include <string>
#include <string_view>

namespace trendscope {

// Removes leading and trailing characters with codes up to 32 (blanks and control characters).
std::string_view TrimControls(std::string_view text);

// Empty stays empty; a trailing double quote is removed and the rest trimmed; anything else is kept as it is.
std::string_view StripTrailingQuote(std::string_view text);

// True when the trimmed text is not empty and starts with one of 0..9.
bool StartsWithDigit(std::string_view text);

}  // namespace trendscope
