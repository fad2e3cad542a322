#pragma once
// The rules of the settings dialogs' edit fields: numbers with "." as separator, the bus address in
// hexadecimal, the protocol folder's trailing separator and the typing limit of a field. Any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace thermodesk::dialogs {

// A decimal number with "." (blanks around it allowed); nothing for any other text.
std::optional<double> NumberOf(std::string_view text);
// lo <= v < hi, or lo < v < hi when `lowOpen`.
bool InRange(std::optional<double> value, double lo, double hi, bool lowOpen);

struct Address {
    std::string text;  // the accepted text: a single character gets a leading "0"
    std::uint8_t value = 0;
};
// Two characters read as hexadecimal digits (either case; any other character counts as 0) giving a
// value from 0 to 127; a single character first gets a leading "0". Nothing for an empty text, more
// than two characters, or a value above 127.
std::optional<Address> AddressOf(std::string_view text);
// Two upper-case hexadecimal digits.
std::string AddressText(std::uint8_t address);

// A folder that is not empty and does not end with "/" or "\" gets a "\".
std::string WithTrailingSeparator(std::string folder);

// Characters (not bytes) of a UTF-8 text.
std::size_t CharacterCount(std::string_view utf8);
// Typing may not make a text longer than `maxLength` characters (0: no limit); a longer text that the
// program put there may still be shortened.
bool TypingAllowed(std::string_view before, std::string_view after, std::size_t maxLength);

}  // namespace thermodesk::dialogs
