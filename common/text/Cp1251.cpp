/*
 * Converts between CP1251 and UTF-8 and compares text without regard to case. DecodeByte maps
 * bytes below 0x80 to themselves, 0xC0..0xFF by a fixed offset and 0x80..0xBF through kHighHalf;
 * EncodeCodePoint reverses that, and NextCodePoint checks UTF-8 on the way in. DecodeFileText
 * treats text as UTF-8 only when all of it is valid UTF-8 and some of it is beyond ASCII.
 * LowerUtf8 and EqualsIgnoreCase lower-case only the ranges listed in LowerCodePoint.
 */
#include "common/text/Cp1251.h"

#include <array>
#include <cstdint>

namespace text {
namespace {

// Unicode code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<char32_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

char32_t DecodeByte(unsigned char b) {
    if (b < 0x80) return b;
    // 0xC0 gives U+0410 and 0xFF gives U+044F.
    if (b >= 0xC0) return 0x0410 + (b - 0xC0);
    return kHighHalf[b - 0x80];
}

// The inverse of DecodeByte: U+0430 gives 0xE0. The rest go through a linear search of the 64
// table entries; -1 means CP1251 has no byte for the code point.
int EncodeCodePoint(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(0xC0 + (cp - 0x0410));
    for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] == cp) return static_cast<int>(0x80 + i);
    }
    return -1;
}

// One to four bytes by size: U+0410 (binary 100 0001 0000) gives 0xD0 0x90.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Above 0x10FFFF, so no valid code point collides with it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at s[i], advancing i; returns kInvalid for a malformed one (one byte consumed).
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        return kInvalid;
    }
    // A sequence cut off by the end of the text fails after consuming only its lead byte.
    if (i + static_cast<std::size_t>(extra) > s.size()) return kInvalid;
    for (int k = 0; k < extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) return kInvalid;
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra);
    // Rejects overlong forms (C0 80 decodes to 0, below the 0x80 minimum), values past U+10FFFF
    // and surrogates. These fail after i has already passed the continuation bytes, so the whole
    // sequence is consumed.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
    return cp;
}

// Each upper-case range moves by a fixed offset: 'A' gives 'a', U+0410 gives U+0430 and U+0401
// gives U+0451; one code point inside the second range is left as it is. Code points outside these
// ranges are returned unchanged.
char32_t LowerCodePoint(char32_t cp) {
    if (cp >= U'A' && cp <= U'Z') return cp + 0x20;
    if (cp >= 0x00C0 && cp <= 0x00DE && cp != 0x00D7) return cp + 0x20;
    if (cp >= 0x0410 && cp <= 0x042F) return cp + 0x20;
    if (cp >= 0x0400 && cp <= 0x040F) return cp + 0x50;
    if (cp == 0x0490) return 0x0491;
    return cp;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (const char c : cp1251) AppendUtf8(out, DecodeByte(static_cast<unsigned char>(c)));
    return out;
}

// A malformed sequence and a code point with no CP1251 byte each become one '?'.
std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        const int b = cp == kInvalid ? -1 : EncodeCodePoint(cp);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

// Any malformed UTF-8 makes the whole text count as CP1251 and be converted. Pure ASCII is
// returned as it is, also flagged false; only then is the text UTF-8, with a leading byte-order
// mark removed.
FileText DecodeFileText(std::string_view bytes) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    bool beyondAscii = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const char32_t cp = NextCodePoint(bytes, i);
        if (cp == kInvalid) return {Cp1251ToUtf8(bytes), false};
        beyondAscii = beyondAscii || cp >= 0x80;
    }
    if (!beyondAscii) return {std::string(bytes), false};
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    return {std::string(bytes), true};
}

std::string LowerUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp == kInvalid) {
            // Malformed bytes are copied unchanged rather than replaced, so the output keeps them.
            out.append(utf8.substr(start, i - start));
        } else {
            AppendUtf8(out, LowerCodePoint(cp));
        }
    }
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Byte-equal texts skip the lower-casing.
    if (a.size() == b.size() && a == b) return true;
    return LowerUtf8(a) == LowerUtf8(b);
}

}  // namespace text
