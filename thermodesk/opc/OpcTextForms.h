#pragma once
// Texts to and from OPC values: the space-separated tokens of a text, numbers parsed with "." as the
// decimal separator, and a value formatted as the client's ReadAsString shows it.
// Pure functions: any thread.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/text/Numbers.h"
#include "thermodesk/opc/OpcVariant.h"

namespace thermodesk::opc {

// The text is trimmed. index <= 0: the whole text, true. Otherwise token `index` (1-based, trimmed) of the
// text split at single spaces; two adjacent spaces give an empty token. Past the last token: empty, false.
bool GetSubstr(std::string_view text, int index, std::string& out);

// A decimal integer (blanks around it allowed) stored in `destination` converted to T.
template <typename T>
bool GetInt(std::string_view text, T& destination) {
    static_assert(std::is_arithmetic_v<T>);
    const auto value = text::ParseInteger(text);
    if (!value) return false;
    destination = static_cast<T>(*value);
    return true;
}

// A decimal number with "." (blanks around it allowed) stored in `destination` converted to T.
template <typename T>
bool GetFloat(std::string_view text, T& destination) {
    static_assert(std::is_floating_point_v<T>);
    const auto value = text::ParseDecimal(text);
    if (!value) return false;
    destination = static_cast<T>(*value);
    return true;
}

// "%i" for signed integers, "%02X"/"%04X"/"%08X" for unsigned ones by width, "%f" for floating values,
// the text itself; an array element by element, each after one space ("%i", "%X", "%f"). Trimmed.
std::string FormatVariant(const OpcVariant& value);

}  // namespace thermodesk::opc
