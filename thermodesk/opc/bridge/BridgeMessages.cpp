/*
 * Converts between the client's OpcVariant values and the JSON fields of bridge lines, and checks
 * answer lines before their fields are used. Each element lives as a 64-bit pattern in
 * OpcVariant::bits. EncodeElement turns a pattern into a JSON number, boolean or text by type, and
 * DecodeElement turns a JSON element back into a pattern, refusing anything out of range.
 * EncodeValue and DecodeValue apply these element by element. ParseAnswer checks a line's id and
 * ok, and the Decode* functions then read its body, falling back to empty entries where fields do
 * not fit.
 */
#include "thermodesk/opc/bridge/BridgeMessages.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace thermodesk::opc::bridge {
namespace {

// Searched linearly in both directions. A type missing here has no name, so Write refuses it, and
// an unknown name decodes to VT_EMPTY.
constexpr std::array<std::pair<VarType, std::string_view>, 12> kTypeNames = {{
    {VT_BOOL, "Boolean"},
    {VT_I1, "SByte"},
    {VT_UI1, "Byte"},
    {VT_I2, "Int16"},
    {VT_UI2, "UInt16"},
    {VT_I4, "Int32"},
    {VT_UI4, "UInt32"},
    {VT_I8, "Int64"},
    {VT_UI8, "UInt64"},
    {VT_R4, "Float"},
    {VT_R8, "Double"},
    {VT_BSTR, "String"},
}};

// Caps the elements accepted from a decoded array or a probed count, so a bad answer cannot make
// the client allocate an unbounded vector.
constexpr std::size_t kMaxElements = 65536;

bool IsFloating(VarType type) {
    return type == VT_R4 || type == VT_R8;
}
bool Is64Bit(VarType type) {
    return type == VT_I8 || type == VT_UI8;
}
bool IsSigned(VarType type) {
    return type == VT_I1 || type == VT_I2 || type == VT_I4 || type == VT_I8;
}

double FloatingOf(VarType type, std::uint64_t bits) {
    return type == VT_R4 ? static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)))
                         : std::bit_cast<double>(bits);
}

// Booleans test the low 16 bits, which matches the 0xFFFF that DecodeElement stores for true.
// Signed types sign-extend from their width: for VT_I1 the shift is 56, so bits 0xFF become -1.
// Non-finite floats become the texts that NumberOf accepts.
Json EncodeElement(VarType type, std::uint64_t bits) {
    if (IsFloating(type)) {
        const double value = FloatingOf(type, bits);
        if (std::isnan(value)) return "NaN";
        if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
        return value;
    }
    if (type == VT_BOOL) return (bits & 0xFFFF) != 0;
    const std::size_t width = PayloadBytes(type);
    // For width 8 a shift by 64 would be undefined, so the full mask is used instead.
    const std::uint64_t mask = width >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * width)) - 1;
    if (IsSigned(type)) {
        const int shift = static_cast<int>(64 - 8 * width);
        const auto value = static_cast<std::int64_t>(bits << shift) >> shift;
        return Is64Bit(type) ? Json(std::to_string(value)) : Json(value);
    }
    return Is64Bit(type) ? Json(std::to_string(bits)) : Json(bits & mask);
}

// Accepts a JSON number or one of the three non-finite texts. Any other text, a numeric one
// included, gives nullopt.
std::optional<double> NumberOf(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<double>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

// Unsigned JSON values are compared with T's max. Signed ones are compared with min, and with max
// through uint64 when positive, so no signed overflow occurs. For example, 300 fails for uint8_t,
// -1 fails for uint32_t, and 1.5 fails for every T.
template <typename T>
std::optional<T> IntegerOf(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
            return static_cast<T>(number);
        }
        const auto number = value.get<std::int64_t>();
        if (number < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            (number > 0 && static_cast<std::uint64_t>(number) >
                               static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
            return std::nullopt;
        }
        return static_cast<T>(number);
    }
    // from_chars must consume the whole text, so "12x", "+5" and " 5" fail, and a value beyond T's
    // range is reported as an error.
    if (value.is_string() && sizeof(T) == 8) {  // only 64-bit integers travel as texts
        const auto& text = value.get_ref<const std::string&>();
        T number{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return number;
    }
    return std::nullopt;
}

// Goes through the unsigned type of the same width so that negatives zero-extend: int8 -1 becomes
// 0xFF, and EncodeElement sign-extends it back.
template <typename T>
std::optional<std::uint64_t> BitsOfInteger(const Json& value) {
    const auto number = IntegerOf<T>(value);
    if (!number) return std::nullopt;
    return static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(*number));
}

// VT_BSTR falls to default and fails, which is why DecodeValue handles text before calling this.
std::optional<std::uint64_t> DecodeElement(VarType type, const Json& value) {
    switch (type) {
        case VT_BOOL:
            if (!value.is_boolean()) return std::nullopt;
            return value.get<bool>() ? 0xFFFF : 0;
        case VT_I1:
            return BitsOfInteger<std::int8_t>(value);
        case VT_UI1:
            return BitsOfInteger<std::uint8_t>(value);
        case VT_I2:
            return BitsOfInteger<std::int16_t>(value);
        case VT_UI2:
            return BitsOfInteger<std::uint16_t>(value);
        case VT_I4:
            return BitsOfInteger<std::int32_t>(value);
        case VT_UI4:
            return BitsOfInteger<std::uint32_t>(value);
        case VT_I8:
            return BitsOfInteger<std::int64_t>(value);
        case VT_UI8:
            return BitsOfInteger<std::uint64_t>(value);
        case VT_R4: {
            const auto number = NumberOf(value);
            if (!number) return std::nullopt;
            // Narrowing to float rounds the value and turns anything beyond float range into
            // infinity. The pattern sits in the low 32 bits that FloatingOf reads.
            return std::bit_cast<std::uint32_t>(static_cast<float>(*number));
        }
        case VT_R8: {
            const auto number = NumberOf(value);
            if (!number) return std::nullopt;
            return std::bit_cast<std::uint64_t>(*number);
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string_view TypeName(VarType type) {
    for (const auto& [known, name] : kTypeNames) {
        if (known == type) return name;
    }
    return {};
}

VarType TypeOf(std::string_view name) {
    for (const auto& [type, known] : kTypeNames) {
        if (known == name) return type;
    }
    return VT_EMPTY;
}

Json EncodeValue(const OpcVariant& value) {
    Json encoded{{"type", std::string(TypeName(value.type))}};
    if (value.type == VT_BSTR) {
        encoded["value"] = value.text;
        return encoded;
    }
    if (!value.array) {
        // A scalar with no bits is sent as null.
        encoded["value"] = value.bits.empty() ? Json() : EncodeElement(value.type, value.bits.front());
        return encoded;
    }
    Json elements = Json::array();
    for (const std::uint64_t bits : value.bits) elements.push_back(EncodeElement(value.type, bits));
    encoded["value"] = std::move(elements);
    return encoded;
}

// Fails as a whole on a missing field, an unknown type name or a single bad element. Array-ness
// comes from the JSON value itself, and the size cap is checked before any element is decoded.
std::optional<OpcVariant> DecodeValue(const Json& answer) {
    if (!answer.is_object() || !answer.contains("type") || !answer["type"].is_string() ||
        !answer.contains("value")) {
        return std::nullopt;
    }
    const VarType type = TypeOf(answer["type"].get_ref<const std::string&>());
    if (type == VT_EMPTY) return std::nullopt;
    const Json& value = answer["value"];
    if (type == VT_BSTR) {
        if (!value.is_string()) return std::nullopt;
        return OpcVariant::Text(value.get<std::string>());
    }
    OpcVariant variant{type, value.is_array(), {}, {}};
    if (!variant.array) {
        const auto bits = DecodeElement(type, value);
        if (!bits) return std::nullopt;
        variant.bits.push_back(*bits);
        return variant;
    }
    if (value.size() > kMaxElements) return std::nullopt;
    for (const Json& element : value) {
        const auto bits = DecodeElement(type, element);
        if (!bits) return std::nullopt;
        variant.bits.push_back(*bits);
    }
    return variant;
}

std::optional<Answer> ParseAnswer(std::string_view line) {
    // The false argument disables exceptions, so malformed text becomes a discarded value. A
    // negative or fractional id fails the unsigned check.
    Json body = Json::parse(line, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return std::nullopt;
    const auto id = body.find("id");
    const auto ok = body.find("ok");
    if (id == body.end() || !id->is_number_unsigned() || ok == body.end() || !ok->is_boolean())
        return std::nullopt;
    return Answer{id->get<std::uint64_t>(), ok->get<bool>(), std::move(body)};
}

// Absent or malformed fields keep the defaults. The value carries only type and shape with zeroed
// bits: text has no bits, an array has count elements (1 without a count), and a count over
// kMaxElements leaves value unset.
OpcItemProperties DecodeProperties(const Json& answer) {
    OpcItemProperties properties;
    if (!answer.is_object()) return properties;
    if (const auto type = answer.find("type"); type != answer.end() && type->is_string()) {
        const VarType known = TypeOf(type->get_ref<const std::string&>());
        const auto array = answer.find("array");
        const auto count = answer.find("count");
        const bool isArray = array != answer.end() && array->is_boolean() && array->get<bool>();
        std::uint64_t elements = 1;
        if (isArray && count != answer.end() && count->is_number_unsigned())
            elements = count->get<std::uint64_t>();
        if (known != VT_EMPTY && elements <= kMaxElements) {
            properties.value =
                OpcVariant{known, isArray, std::vector<std::uint64_t>(known == VT_BSTR ? 0 : elements), {}};
        }
    }
    if (const auto access = answer.find("access"); access != answer.end() && access->is_number_unsigned()) {
        // Keeps only the two low bits, so 7 gives 3.
        properties.accessRights = static_cast<std::uint32_t>(access->get<std::uint64_t>() & 0x3);
    }
    if (const auto eu = answer.find("eu"); eu != answer.end() && eu->is_array() && eu->size() == 2 &&
                                           (*eu)[0].is_number() && (*eu)[1].is_number()) {
        properties.lowEU = (*eu)[0].get<float>();
        properties.highEU = (*eu)[1].get<float>();
    }
    return properties;
}

// Always returns count entries, matching the caller's item order. Extra items are ignored, and
// missing ones stay default.
std::vector<OpcItemProperties> DecodePropertiesList(const Json& answer, std::size_t count) {
    std::vector<OpcItemProperties> list(count);
    const auto items = answer.is_object() ? answer.find("items") : answer.end();
    if (items == answer.end() || !items->is_array()) return list;
    for (std::size_t i = 0; i < count && i < items->size(); ++i) list[i] = DecodeProperties((*items)[i]);
    return list;
}

// Handle 0, values above 32 bits and non-integers give nullopt: [5, 0, -1] gives 5, nullopt,
// nullopt.
std::vector<std::optional<OpcItemHandle>> DecodeHandles(const Json& answer, std::size_t count) {
    std::vector<std::optional<OpcItemHandle>> handles(count);
    const auto list = answer.is_object() ? answer.find("handles") : answer.end();
    if (list == answer.end() || !list->is_array()) return handles;
    for (std::size_t i = 0; i < count && i < list->size(); ++i) {
        const Json& handle = (*list)[i];
        if (!handle.is_number_unsigned()) continue;
        const auto value = handle.get<std::uint64_t>();
        if (value != 0 && value <= 0xFFFFFFFFu) handles[i] = static_cast<OpcItemHandle>(value);
    }
    return handles;
}

std::optional<OpcItemState> DecodeItemState(const Json& answer) {
    auto value = DecodeValue(answer);
    if (!value) return std::nullopt;
    OpcItemState state;
    state.value = std::move(*value);
    // Set here regardless of the answer; only the timestamp comes from it.
    state.quality = 192;
    state.timeStamp = std::chrono::system_clock::now();
    // Milliseconds since 1970, within a few centuries of it.
    constexpr std::int64_t kLimit = std::int64_t{10000000000000};
    if (const auto time = answer.find("time"); time != answer.end() && time->is_number_integer()) {
        const auto ms = time->get<std::int64_t>();
        // For example, 1700000000000 is taken, while 10^13 or more keeps the client's current
        // time.
        if (ms > -kLimit && ms < kLimit) state.timeStamp = OpcTime(std::chrono::milliseconds(ms));
    }
    return state;
}

}  // namespace thermodesk::opc::bridge
