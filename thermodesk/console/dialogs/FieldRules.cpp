/*
 * Parsing and checking rules for dialog edit fields. Each field text is treated as UTF-8, so
 * lengths and the address's two digits count characters, not bytes. Numbers and the hexadecimal
 * bus address become optional values, and callers restore the field when the result is empty. Each
 * function is a pure function of its arguments.
 */
#include "thermodesk/console/dialogs/FieldRules.h"

#include "common/text/Numbers.h"

namespace thermodesk::dialogs {
namespace {

// UTF-8 continuation bytes have the bit pattern 10xxxxxx; masking off the top two bits and
// comparing with 0x80 finds them.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

int HexDigit(std::string_view character) {
    // A multi-byte character, such as a Cyrillic letter, is longer than one byte and so counts as
    // digit 0.
    if (character.size() != 1) return 0;
    const char c = character[0];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// The first character of `text` (all its UTF-8 bytes).
std::string_view FirstCharacter(std::string_view text) {
    // An empty text gives an empty view. Otherwise the view is the lead byte plus the continuation
    // bytes after it.
    std::size_t n = text.empty() ? 0 : 1;
    while (n < text.size() && IsContinuationByte(text[n])) ++n;
    return text.substr(0, n);
}

}  // namespace

std::optional<double> NumberOf(std::string_view text) {
    return text::ParseDecimal(text);
}

bool InRange(std::optional<double> value, double lo, double hi, bool lowOpen) {
    if (!value) return false;
    // The upper bound is always open, so a value equal to `hi` is refused.
    return (lowOpen ? *value > lo : *value >= lo) && *value < hi;
}

std::optional<Address> AddressOf(std::string_view text) {
    const std::size_t characters = CharacterCount(text);
    if (characters == 0 || characters > 2) return std::nullopt;
    Address address;
    // "7" becomes "07" with value 7, and "7F" gives 127. "80" gives 128 and is refused.
    address.text = characters == 1 ? "0" + std::string(text) : std::string(text);
    const std::string_view high = FirstCharacter(address.text);
    const std::string_view low = std::string_view(address.text).substr(high.size());
    const int value = HexDigit(high) * 16 + HexDigit(low);
    if (value > 127) return std::nullopt;
    address.value = static_cast<std::uint8_t>(value);
    return address;
}

std::string AddressText(std::uint8_t address) {
    return text::Format("%02X", static_cast<unsigned>(address));
}

std::string WithTrailingSeparator(std::string folder) {
    // "C:\Logs" becomes "C:\Logs\", and "/data/" stays as it is.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '\\';
    return folder;
}

std::size_t CharacterCount(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8) n += !IsContinuationByte(c);
    return n;
}

bool TypingAllowed(std::string_view before, std::string_view after, std::size_t maxLength) {
    if (maxLength == 0) return true;
    const std::size_t length = CharacterCount(after);
    // A program-filled text can still shrink. With a limit of 5, an 8-character text may be edited
    // to 7 characters. Growing a 5-character text to 6 is refused.
    return length <= maxLength || length < CharacterCount(before);
}

}  // namespace thermodesk::dialogs
