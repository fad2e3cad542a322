/*
 * Trims blanks and control characters from both ends of a view, and builds the quote-stripping and
 * leading-digit tests on that trim; every result is a view into the caller's text, so it must not
 * outlive that text.
 */
#include "trendscope/reader/TextFields.h"

namespace trendscope {
namespace {

bool IsControlOrBlank(char c) {
    // Comparing as unsigned char keeps bytes above 127, such as CP1251 or UTF-8 letters, from
    // counting as blanks.
    return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

std::string_view TrimControls(std::string_view text) {
    while (!text.empty() && IsControlOrBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsControlOrBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view StripTrailingQuote(std::string_view text) {
    if (text.empty() || text.back() != '"') return text;
    text.remove_suffix(1);
    return TrimControls(text);
}

bool StartsWithDigit(std::string_view text) {
    const std::string_view trimmed = TrimControls(text);
    return !trimmed.empty() && trimmed.front() >= '0' && trimmed.front() <= '9';
}

}  // namespace trendscope
