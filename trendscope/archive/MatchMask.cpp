#include "trendscope/archive/MatchMask.h"

#include <string>

#include "common/text/Cp1251.h"
#include "trendscope/reader/TextFields.h"

namespace trendscope {
namespace {

// Code points of the lower-cased, trimmed text, at most kMaxMaskCharacters of them.
std::u32string Characters(std::string_view utf8) {
    const std::string lower = text::LowerUtf8(utf8);
    std::u32string out;
    for (std::size_t i = 0; i < lower.size() && out.size() < kMaxMaskCharacters;) {
        const auto b = static_cast<unsigned char>(lower[i]);
        const int extra = b < 0x80             ? 0
                          : (b & 0xE0) == 0xC0 ? 1
                          : (b & 0xF0) == 0xE0 ? 2
                          : (b & 0xF8) == 0xF0 ? 3
                                               : 0;
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        std::size_t used = 1;
        for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < lower.size(); ++k, ++used) {
            const auto next = static_cast<unsigned char>(lower[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) break;
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(cp);
        i += used;
    }
    return out;
}

bool IsStarOnly(std::u32string_view rest) {
    return rest.empty() || rest == U"*";
}

}  // namespace

bool MatchMask(std::string_view textUtf8, std::string_view maskUtf8) {
    const std::u32string text = Characters(TrimControls(textUtf8));
    const std::u32string mask = Characters(TrimControls(maskUtf8));
    if (mask == U"*") return true;
    // Greedy matching that remembers only the last star: when a later part fails, that star takes one
    // more character. Earlier stars never need to be revisited, which keeps the work bounded.
    std::size_t t = 0, m = 0;
    std::size_t star = std::u32string::npos, starText = 0;
    while (t < text.size()) {
        if (m < mask.size() && mask[m] == U'*') {
            star = m++;
            starText = t;
        } else if (m < mask.size() && (mask[m] == U'?' || mask[m] == text[t])) {
            ++m;
            ++t;
        } else if (star != std::u32string::npos) {
            m = star + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up: what is left of the mask may be nothing or a single star.
    return IsStarOnly(std::u32string_view(mask).substr(m));
}

}  // namespace trendscope
