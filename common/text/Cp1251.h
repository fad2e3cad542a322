#pragma once
// Conversion between UTF-8 (inside the programs) and code page 1251 (every file and every byte on the line).
// 0x98 is undefined in the code page; it decodes to U+0098 so that any byte string survives a round trip.
// Characters the code page lacks, and malformed UTF-8, become '?'.

#include <string>
#include <string_view>

namespace text {

std::string Cp1251ToUtf8(std::string_view cp1251);
std::string Utf8ToCp1251(std::string_view utf8);

// The text of a file that belongs in CP1251 but that a modern editor may have saved as UTF-8. Well-formed
// UTF-8 holding a character beyond ASCII (or starting with a byte-order mark) is taken as UTF-8, without
// the mark; anything else as CP1251. CP1251 Cyrillic is practically never well-formed UTF-8: its letters
// are UTF-8 lead bytes, and two of them in a row never make a valid sequence.
struct FileText {
    std::string utf8;
    bool wasUtf8 = false;
};
FileText DecodeFileText(std::string_view bytes);

// Lower case of Latin and Cyrillic letters (ASCII, Latin-1, U+0400..U+042F); other characters unchanged.
std::string LowerUtf8(std::string_view utf8);

// Case-insensitive equality in the sense of LowerUtf8.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace text
