#pragma once
// An OPC value as the client keeps it: the VARTYPE of the classic OPC interfaces and the payload's bits,
// a scalar or a one-dimensional array, or a text. Whatever the transport speaks, values reach the client in
// this form, so the bit-copy rules below hold for every server.
// Plain values: any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace thermodesk::opc {

using VarType = std::uint16_t;

inline constexpr VarType VT_EMPTY = 0;
inline constexpr VarType VT_I2 = 2;
inline constexpr VarType VT_I4 = 3;
inline constexpr VarType VT_R4 = 4;
inline constexpr VarType VT_R8 = 5;
inline constexpr VarType VT_BSTR = 8;
inline constexpr VarType VT_BOOL = 11;
inline constexpr VarType VT_I1 = 16;
inline constexpr VarType VT_UI1 = 17;
inline constexpr VarType VT_UI2 = 18;
inline constexpr VarType VT_UI4 = 19;
inline constexpr VarType VT_I8 = 20;
inline constexpr VarType VT_UI8 = 21;
inline constexpr VarType VT_ARRAY = 0x2000;

// Bytes of one element of a numeric type; 0 for text and for types the client does not copy.
std::size_t PayloadBytes(VarType type);

struct OpcVariant {
    VarType type = VT_EMPTY;  // without VT_ARRAY
    bool array = false;
    // One entry per element (exactly one for a scalar), the payload in the low PayloadBytes(type) bytes.
    std::vector<std::uint64_t> bits;
    std::string text;  // VT_BSTR, UTF-8

    VarType TypeWithArrayFlag() const { return array ? static_cast<VarType>(type | VT_ARRAY) : type; }
    bool Empty() const { return type == VT_EMPTY; }

    static OpcVariant Scalar(VarType type, std::uint64_t bits) { return {type, false, {bits}, {}}; }
    static OpcVariant Text(std::string text) { return {VT_BSTR, false, {}, std::move(text)}; }

    friend bool operator==(const OpcVariant&, const OpcVariant&) = default;
};

}  // namespace thermodesk::opc
