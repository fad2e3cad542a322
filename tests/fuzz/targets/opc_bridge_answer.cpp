// The OPC UA bridge's answer lines, JSON from another process: any line is an answer or none, without a
// crash or an exception, and whatever value it decodes to fits its type; and a value encoded as
// ThermoDesk writes it, sent back in an answer, decodes to the same value (a NaN to a NaN).

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "common/text/Cp1251.h"
#include "tests/fuzz/support/FuzzInput.h"
#include "thermodesk/opc/bridge/BridgeMessages.h"

namespace {

using namespace thermodesk::opc;
using namespace thermodesk::opc::bridge;

constexpr VarType kTypes[] = {VT_BOOL, VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4,
                              VT_UI4,  VT_I8, VT_UI8, VT_R4, VT_R8,  VT_BSTR};

// Bits as a value of `type` holds them: the payload's width, a Boolean as 0 or 0xFFFF.
std::uint64_t Canonical(VarType type, std::uint64_t bits) {
    if (type == VT_BOOL) return (bits & 0xFFFF) != 0 ? 0xFFFF : 0;
    const std::size_t width = PayloadBytes(type);
    return width >= 8 ? bits : bits & ((std::uint64_t{1} << (8 * width)) - 1);
}

bool IsNan(VarType type, std::uint64_t bits) {
    if (type == VT_R4) return std::isnan(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    return type == VT_R8 && std::isnan(std::bit_cast<double>(bits));
}

bool SameValue(const OpcVariant& sent, const OpcVariant& back) {
    if (sent.type != back.type || sent.array != back.array || sent.text != back.text) return false;
    if (sent.bits.size() != back.bits.size()) return false;
    for (std::size_t i = 0; i < sent.bits.size(); ++i) {
        const bool nan = IsNan(sent.type, sent.bits[i]);
        if (nan ? !IsNan(back.type, back.bits[i]) : sent.bits[i] != back.bits[i]) return false;
    }
    return true;
}

void CheckRoundTrip(fuzzing::FuzzInput& input) {
    OpcVariant value;
    value.type = kTypes[input.Below(std::size(kTypes))];
    if (value.type == VT_BSTR) {
        value.text = text::Cp1251ToUtf8(input.Text(32));
    } else {
        value.array = input.Flag();
        const unsigned count = value.array ? input.Below(9) : 1;
        for (unsigned i = 0; i < count; ++i) {
            std::uint64_t bits = 0;
            for (const std::uint8_t b : input.Bytes(8)) bits = bits << 8 | b;
            value.bits.push_back(Canonical(value.type, bits));
        }
    }
    Json answer = EncodeValue(value);
    answer["id"] = 7;
    answer["ok"] = true;
    const auto parsed = ParseAnswer(answer.dump(-1, ' ', false, Json::error_handler_t::replace));
    FUZZ_REQUIRE(parsed && parsed->id == 7 && parsed->ok);
    const auto back = DecodeValue(parsed->body);
    FUZZ_REQUIRE(back.has_value());
    FUZZ_REQUIRE_DETAIL(SameValue(value, *back),
                        parsed->body.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void CheckAnswer(std::string_view line) {
    const auto answer = ParseAnswer(line);
    if (!answer) return;
    if (const auto value = DecodeValue(answer->body)) {
        for (const std::uint64_t bits : value->bits) FUZZ_REQUIRE(bits == Canonical(value->type, bits));
        FUZZ_REQUIRE(value->array || value->type == VT_BSTR || value->bits.size() == 1);
    }
    DecodeProperties(answer->body);
    DecodeItemState(answer->body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput input(data, size);
    CheckRoundTrip(input);
    std::string_view lines = fuzzing::AsText(input.Rest());
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        CheckAnswer(lines.substr(0, end));
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    }
    return 0;
}
