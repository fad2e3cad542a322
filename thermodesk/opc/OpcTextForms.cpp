/*
 * Formats OPC values the way the client's ReadAsString shows them and splits texts into
 * space-separated tokens. FormatVariant picks the form by type family, and FormatElement pulls
 * each element's value out of its bit slot before printing.
 */
#include "thermodesk/opc/OpcTextForms.h"

#include <bit>
#include <cstring>

namespace thermodesk::opc {
namespace {

bool IsSigned(VarType type) {
    return type == VT_I1 || type == VT_I2 || type == VT_I4 || type == VT_I8;
}
bool IsUnsigned(VarType type) {
    return type == VT_UI1 || type == VT_UI2 || type == VT_UI4 || type == VT_UI8;
}
bool IsFloating(VarType type) {
    return type == VT_R4 || type == VT_R8;
}

// Sign-extends from the element width: VT_I1 bits 0xFF give -1; VT_I8 and any other type take all
// 64 bits.
long long SignedValue(VarType type, std::uint64_t bits) {
    switch (type) {
        case VT_I1:
            return static_cast<std::int8_t>(bits);
        case VT_I2:
            return static_cast<std::int16_t>(bits);
        case VT_I4:
            return static_cast<std::int32_t>(bits);
        default:
            return static_cast<std::int64_t>(bits);
    }
}

std::uint64_t UnsignedValue(VarType type, std::uint64_t bits) {
    const std::size_t bytes = PayloadBytes(type);
    // Masks to the payload width, e.g. VT_UI2 bits 0x12345 give 0x2345; the 8-byte case skips the
    // mask because shifting by 64 is undefined.
    return bytes >= 8 ? bits : bits & ((std::uint64_t{1} << (8 * bytes)) - 1);
}

double FloatingValue(VarType type, std::uint64_t bits) {
    if (type == VT_R4) return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    return std::bit_cast<double>(bits);
}

// Scalars are zero-padded to their width: a VT_UI2 value of 0x2A prints "002A".
const char* ScalarUnsignedFormat(VarType type) {
    switch (type) {
        case VT_UI1:
            return "%02llX";
        case VT_UI2:
            return "%04llX";
        case VT_UI4:
            return "%08llX";
        default:
            return "%llX";
    }
}

// One element; `element` chooses the array forms.
std::string FormatElement(VarType type, std::uint64_t bits, bool element) {
    if (IsSigned(type)) return text::Format("%lli", SignedValue(type, bits));
    if (IsUnsigned(type)) {
        return text::Format(element ? "%llX" : ScalarUnsignedFormat(type),
                            static_cast<unsigned long long>(UnsignedValue(type, bits)));
    }
    if (IsFloating(type)) return text::Format("%f", FloatingValue(type, bits));
    // VT_BOOL and any other type none of the branches names give an empty text.
    return {};
}

}  // namespace

bool GetSubstr(std::string_view text, int index, std::string& out) {
    const std::string_view trimmed = text::Trim(text);
    if (index <= 0) {
        out = std::string(trimmed);
        return true;
    }
    std::size_t start = 0;
    // Example: "a  b" has token 2 empty (true) and token 3 "b"; "a b" with index 3 runs off the
    // end and returns false.
    for (int token = 1;; ++token) {
        const std::size_t space = trimmed.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? trimmed.size() : space;
        if (token == index) {
            out = std::string(text::Trim(trimmed.substr(start, end - start)));
            return true;
        }
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    out.clear();
    return false;
}

std::string FormatVariant(const OpcVariant& value) {
    if (value.type == VT_BSTR) return std::string(text::Trim(value.text));
    if (!value.array) {
        return value.bits.empty() ? std::string() : FormatElement(value.type, value.bits.front(), false);
    }
    std::string joined;
    // Each element is prefixed with a space and the result trimmed, so VT_UI1 elements 1 and 0x1F
    // give "1 1F" and an empty array gives "".
    for (const std::uint64_t bits : value.bits) joined += " " + FormatElement(value.type, bits, true);
    return std::string(text::Trim(joined));
}

}  // namespace thermodesk::opc
