/*
 * Checks the bridge message layer on its own. Host names become endpoints, and typed OPC values
 * pass through EncodeValue, a JSON text dump and DecodeValue unchanged. Malformed or out-of-range
 * JSON decodes to no value, and answer lines are accepted only with a numeric id and a boolean ok.
 * Property and item-state answers fill their records.
 */
#include "thermodesk/opc/bridge/BridgeMessages.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "thermodesk/opc/bridge/BridgeTransport.h"

namespace thermodesk::opc::bridge {
namespace {

// An empty host becomes localhost and a bare name or address gets the opc.tcp scheme and port
// 4840. A string already in endpoint form keeps its own port and path.
TEST(BridgeEndpoint, HostToEndpoint) {
    EXPECT_EQ(EndpointOf(""), "opc.tcp://localhost:4840");
    EXPECT_EQ(EndpointOf("PLANT1"), "opc.tcp://PLANT1:4840");
    EXPECT_EQ(EndpointOf("10.0.0.5"), "opc.tcp://10.0.0.5:4840");
    EXPECT_EQ(EndpointOf("opc.tcp://127.0.0.1:4841/ua"), "opc.tcp://127.0.0.1:4841/ua");
}

// The values cover the edges of each type: sign bits, all-ones words, subnormal and infinite
// floats, a negative double, a Boolean with every bit set, text with Cyrillic letters and quotes,
// an array holding a value, and an empty array.
TEST(BridgeValues, EveryTypeSurvivesTheTripBitForBit) {
    const OpcVariant values[] = {
        OpcVariant::Scalar(VT_UI2, 26),
        OpcVariant::Scalar(VT_UI2, 0xFFFF),
        OpcVariant::Scalar(VT_I2, 0xFF70),
        OpcVariant::Scalar(VT_I4, 0x80000000),
        OpcVariant::Scalar(VT_UI4, 0xFFFFFFFF),
        OpcVariant::Scalar(VT_I1, 0x80),
        OpcVariant::Scalar(VT_UI1, 0xFF),
        OpcVariant::Scalar(VT_I8, 0x8000000000000001),
        OpcVariant::Scalar(VT_UI8, 0xFFFFFFFFFFFFFFFF),
        OpcVariant::Scalar(VT_R4, 0x0000FF70),  // a raw temperature word: a tiny subnormal float
        OpcVariant::Scalar(VT_R4, std::bit_cast<std::uint32_t>(812.5F)),
        OpcVariant::Scalar(VT_R4, std::bit_cast<std::uint32_t>(std::numeric_limits<float>::infinity())),
        OpcVariant::Scalar(VT_R8, std::bit_cast<std::uint64_t>(-0.1)),
        OpcVariant::Scalar(VT_BOOL, 0xFFFF),
        OpcVariant::Text("Нагрев \"1\""),
        OpcVariant{VT_I2, true, {1, 0xFFFF}, {}},
        OpcVariant{VT_R4, true, {}, {}},
    };
    for (const OpcVariant& value : values) {
        const Json encoded = EncodeValue(value);
        // The encoded value is dumped to text and parsed again, so the check also covers what goes
        // over the wire.
        const auto decoded = DecodeValue(Json::parse(encoded.dump()));
        ASSERT_TRUE(decoded.has_value()) << encoded.dump();
        EXPECT_EQ(*decoded, value) << encoded.dump();
    }
    // Only that the decoded bits form a NaN float is checked, not which NaN pattern they hold.
    const auto nan = DecodeValue(Json::parse(R"({"type":"Float","value":"NaN"})"));
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(std::bit_cast<float>(static_cast<std::uint32_t>(nan->bits[0]))));
}

// Each answer must decode to no value. The cases are integers outside the type's range, numbers
// sent as strings or with a fraction, a float sent as a numeric string, the wrong JSON kind for
// String and Boolean, an Int64 string with a stray letter, a Guid of "x", a missing type or value,
// an array with a non-number element, and a top-level array.
TEST(BridgeValues, WhatDoesNotFitIsNoValue) {
    const char* answers[] = {
        R"({"type":"UInt16","value":65536})",
        R"({"type":"UInt16","value":-1})",
        R"({"type":"Int16","value":40000})",
        R"({"type":"UInt16","value":"12"})",
        R"({"type":"UInt16","value":1.5})",
        R"({"type":"Float","value":"1.5"})",
        R"({"type":"String","value":5})",
        R"({"type":"Boolean","value":1})",
        R"({"type":"Int64","value":"12x"})",
        R"({"type":"Guid","value":"x"})",
        R"({"value":1})",
        R"({"type":"UInt16"})",
        R"({"type":"UInt16","value":[1,"a"]})",
        R"([1,2])",
    };
    for (const char* answer : answers) EXPECT_FALSE(DecodeValue(Json::parse(answer)).has_value()) << answer;
}

// A good answer keeps its id and ok flag and exposes the whole object as body. The rejected cases
// are empty or truncated text, null, an array, an event without an id, a string or negative id, a
// non-boolean ok, and valid JSON followed by a control byte.
TEST(BridgeAnswers, OnlyObjectsWithIdAndOk) {
    const auto good = ParseAnswer(R"({"id":7,"ok":true,"handle":3})");
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->id, 7U);
    EXPECT_TRUE(good->ok);
    EXPECT_EQ(good->body["handle"], 3);
    for (const char* line : {"", "{", "null", "[]", R"({"event":"ready"})", R"({"id":"7","ok":true})",
                             R"({"id":-1,"ok":true})", R"({"id":7,"ok":1})", "{\"id\":7,\"ok\":true}\x01"}) {
        EXPECT_FALSE(ParseAnswer(line).has_value()) << line;
    }
}

// An array answer with count 3 gives three bit slots, access 7 comes out as accessRights 3, and eu
// gives the low and high limits. A Variant type, a negative count and a one-element eu leave every
// optional field empty.
TEST(BridgeAnswers, PropertiesAndItemStates) {
    const auto properties = DecodeProperties(
        Json::parse(R"({"ok":true,"type":"Int16","array":true,"count":3,"access":7,"eu":[-50,1200]})"));
    ASSERT_TRUE(properties.value.has_value());
    EXPECT_EQ(properties.value->type, VT_I2);
    EXPECT_EQ(properties.value->bits.size(), 3U);
    EXPECT_EQ(properties.accessRights, 3U);
    EXPECT_EQ(properties.lowEU, -50.0F);
    EXPECT_EQ(properties.highEU, 1200.0F);
    const auto none = DecodeProperties(Json::parse(R"({"ok":true,"type":"Variant","count":-1,"eu":[1]})"));
    EXPECT_FALSE(none.value || none.accessRights || none.lowEU || none.highEU);

    // The time is in milliseconds, so 1000 gives one second, and a state with a value gets quality
    // 192. An answer without a value gives no state at all.
    const auto state = DecodeItemState(Json::parse(R"({"ok":true,"type":"UInt16","value":26,"time":1000})"));
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->quality, 192);
    EXPECT_EQ(state->timeStamp, OpcTime(std::chrono::seconds(1)));
    EXPECT_FALSE(DecodeItemState(Json::parse(R"({"ok":true})")).has_value());
}

}  // namespace
}  // namespace thermodesk::opc::bridge
