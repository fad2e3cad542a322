#pragma once
// Values in and out of an OpcVariant bit for bit, without numeric conversion: the variant's own type
// decides how many bytes are copied (1, 2, 4 or 8), so a temperature word delivered as a 32-bit integer
// reaches a float unchanged. Texts are held in UTF-8 restricted to what code page 1251 can hold, as the
// 8-bit client of old saw them.
// Pure functions: any thread.

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>

#include "common/text/Cp1251.h"
#include "thermodesk/opc/OpcVariant.h"

namespace thermodesk::opc {

// Texts written to a server are cut here, as the wide strings of old were.
inline constexpr std::size_t kMaxWrittenTextChars = 1023;

// A text as an 8-bit client holds it: characters code page 1251 lacks become '?'.
inline std::string As8BitText(const std::string& utf8) {
    return text::Cp1251ToUtf8(text::Utf8ToCp1251(utf8));
}

// `text` cut to at most kMaxWrittenTextChars characters (UTF-8 aware).
std::string CutWrittenText(const std::string& text);

// Copies the payload of `value` into destination[0..]. count: 1 for a scalar, the element count of an
// array. A text reaches only a std::string destination; other types copy nothing and still succeed.
// False for an array without data, and (a choice of ours) when the payload is wider than T or has more
// elements than `destination` holds: nothing is copied then.
template <typename T>
bool GetVariant(const OpcVariant& value, std::span<T> destination, std::size_t& count) {
    if (value.array && value.bits.empty()) return false;
    count = value.array ? value.bits.size() : 1;
    if constexpr (std::is_same_v<T, std::string>) {
        if (value.type == VT_BSTR && !destination.empty()) destination[0] = As8BitText(value.text);
        return true;
    } else {
        static_assert(std::is_arithmetic_v<T>);
        const std::size_t width = PayloadBytes(value.type);
        if (width == 0) return true;
        if (width > sizeof(T) || value.bits.size() > destination.size()) return false;
        for (std::size_t i = 0; i < value.bits.size(); ++i) {
            std::memcpy(&destination[i], &value.bits[i], width);  // little-endian: the low bytes
        }
        return true;
    }
}

// A scalar of `type` from values[0] when there is one value (a text for VT_BSTR), the same scalar text for
// VT_BSTR with any other count, else an array of `type` with every value. Bits are copied, not converted.
template <typename T>
OpcVariant CreateVariant(std::span<const T> values, VarType type) {
    if constexpr (std::is_same_v<T, std::string>) {
        return OpcVariant::Text(values.empty() ? std::string() : CutWrittenText(values.front()));
    } else {
        static_assert(std::is_arithmetic_v<T>);
        const std::size_t width = std::min(PayloadBytes(type), sizeof(T));
        OpcVariant variant{type, values.size() != 1, {}, {}};
        for (const T& one : values) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &one, width);
            variant.bits.push_back(bits);
        }
        return variant;
    }
}

}  // namespace thermodesk::opc
