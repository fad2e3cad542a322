/*
 * Wraps title lines to a pixel width using a measure the caller gives. WrapTitleLines passes lines
 * that fit unchanged and otherwise cuts heads off with FittingHead, which walks whole UTF-8
 * characters through NextCharacter so that no character is split.
 */
#include "trendscope/chart/TitleWrap.h"

#include <algorithm>

namespace trendscope {
namespace {

constexpr int kTitleInset = 40;

// Where the UTF-8 character after byte `at` starts.
std::size_t NextCharacter(std::string_view text, std::size_t at) {
    // Skips the continuation bytes, those of the form 10xxxxxx; at the end of the text it returns
    // text.size().
    do {
        ++at;
    } while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
    return at;
}

// The longest head of `text` (at least one character) that fits `width`, ending at a blank when one fits.
std::size_t FittingHead(std::string_view text, double width, const TextWidth& measure) {
    // The first character counts as fitting without being measured, so each head holds at least
    // one character and the wrapping loop always advances.
    std::size_t fits = NextCharacter(text, 0), lastBlank = 0;
    for (std::size_t at = fits; at < text.size(); at = NextCharacter(text, at)) {
        const std::size_t end = NextCharacter(text, at);
        if (measure(text.substr(0, end)) > width) break;
        if (text[at] == ' ') lastBlank = at;
        fits = end;
    }
    if (fits >= text.size()) return text.size();
    // A blank is remembered only while the head through it fits, and the head stops before it;
    // lastBlank 0 means none, as the loop never looks at position 0.
    return lastBlank > 0 ? lastBlank : fits;
}

}  // namespace

int TitleWidth(int chartWidth) {
    return std::max(1, chartWidth - kTitleInset);
}

std::vector<std::string> WrapTitleLines(const std::vector<std::string>& lines, double width,
                                        const TextWidth& measure) {
    std::vector<std::string> wrapped;
    for (const std::string& line : lines) {
        std::string_view rest = line;
        if (rest.empty() || measure(rest) <= width) {
            wrapped.emplace_back(rest);
            continue;
        }
        while (!rest.empty()) {
            const std::size_t head = FittingHead(rest, width, measure);
            wrapped.emplace_back(rest.substr(0, head));
            // The blanks at a break are dropped: "ab cd" with room for "ab c" gives "ab" and "cd".
            rest.remove_prefix(head);
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        }
    }
    return wrapped;
}

}  // namespace trendscope
