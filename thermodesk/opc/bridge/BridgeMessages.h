#pragma once
// The JSON lines ThermoDesk and its OPC UA bridge (bridge.js) exchange: requests carry an "id" and an
// "op", answers the same "id" and "ok". Values carry their OPC UA type name; 64-bit integers travel as
// decimal texts and non-finite numbers as "NaN", "Infinity", "-Infinity", so that every bit of a value
// arrives. Answers come from another process and are checked field by field: whatever does not fit is
// no answer.
// Pure functions: any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "thermodesk/opc/OpcTransport.h"

namespace thermodesk::opc::bridge {

using Json = nlohmann::json;

// The OPC UA type name of a value type ("UInt16" for VT_UI2, ...); empty for a type without one.
std::string_view TypeName(VarType type);
// The value type of an OPC UA type name; VT_EMPTY for a name the client does not know.
VarType TypeOf(std::string_view name);

// "type", "array" (when it is one) and "value" of a value to write.
Json EncodeValue(const OpcVariant& value);
// The value of an answer's "type", "array" and "value"; nullopt when they do not fit together.
std::optional<OpcVariant> DecodeValue(const Json& answer);

// One answer line; nullopt unless it is an object with a numeric "id" and a boolean "ok".
struct Answer {
    std::uint64_t id = 0;
    bool ok = false;
    Json body;
};
std::optional<Answer> ParseAnswer(std::string_view line);

OpcItemProperties DecodeProperties(const Json& answer);
// The "items" of a batched probe: `count` entries, empty where the answer gives none.
std::vector<OpcItemProperties> DecodePropertiesList(const Json& answer, std::size_t count);
// The "handles" of a batched add: `count` entries, nullopt where the server refused the item (0) or the
// answer does not fit.
std::vector<std::optional<OpcItemHandle>> DecodeHandles(const Json& answer, std::size_t count);
std::optional<OpcItemState> DecodeItemState(const Json& answer);

}  // namespace thermodesk::opc::bridge
