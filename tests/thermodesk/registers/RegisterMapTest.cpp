/*
 * Checks the controller's register table: the fixed list of tags with their names and value types,
 * and lookup by number. It also checks the rule giving a zone's or section's temperature register
 * pair, and which zone number the serial and OPC paths use.
 */
#include "thermodesk/registers/RegisterMap.h"

#include <gtest/gtest.h>

#include <set>

#include "common/text/Numbers.h"

namespace thermodesk::registers {
namespace {

TEST(CanonicalTags, FortyOneDistinctTagsInCanonicalOrder) {
    // The canonical order is not sorted by number: 0x22 and 0x23 come before 0x1C, and 0x1F comes
    // before 0x1E.
    const std::vector<unsigned> expected = {0x00, 0x11, 0x13, 0x15, 0x22, 0x23, 0x1C, 0x1D, 0x1F, 0x1E, 0x20,
                                            0x21, 0x52, 0x53, 0x56, 0x57, 0x58, 0x81, 0x82, 0x89, 0x8A, 0x91,
                                            0x92, 0x99, 0x9A, 0xA1, 0xA2, 0xA9, 0xAA, 0xB1, 0xB2, 0xB9, 0xBA,
                                            0xC1, 0xC2, 0xC9, 0xCA, 0xD1, 0xD2, 0xD9, 0xDA};
    std::vector<unsigned> numbers;
    std::set<std::string_view> names;
    // Numbers are kept in table order; names go into a set to check they are distinct.
    for (const RegisterTag& tag : kCanonicalTags) {
        numbers.push_back(tag.number);
        names.insert(tag.name);
    }
    EXPECT_EQ(numbers, expected);
    // The set reaches kTagCount entries only if no two tags share a name.
    EXPECT_EQ(names.size(), kTagCount);
}

TEST(CanonicalTags, EveryNameStartsWithItsNumberAndAGroupWord) {
    for (const RegisterTag& tag : kCanonicalTags) {
        // The prefix is two uppercase hex digits and an underscore, so tag 0x1C must be named
        // "1C_...".
        const std::string prefix = text::Format("%02X_", unsigned{tag.number});
        ASSERT_TRUE(tag.name.starts_with(prefix)) << tag.name;
        const std::string_view rest = tag.name.substr(prefix.size());
        const std::string_view group = rest.substr(0, rest.find('_'));
        const std::set<std::string_view> groups = {"DEV",  "WRK",  "PRG",  "WRK1", "WRK2",
                                                   "WRK3", "WRK4", "HTR1", "HTR2", "HTR3",
                                                   "HTR4", "HTR5", "HTR6", "HTR7", "HTR8"};
        EXPECT_TRUE(groups.contains(group)) << tag.name;
    }
}

TEST(CanonicalTags, TypesOfTheRegisterKinds) {
    struct Case {
        std::uint8_t number;
        std::string_view name;
        RegisterType type;
    };
    const Case cases[] = {
        {kSystemTag, "00_DEV_SystemTag", RegisterType::U16},
        {kZoneNum, "11_WRK_ZoneNum", RegisterType::U16},
        {kZoneTemp, "13_WRK_ZoneTemp", RegisterType::Temp},
        {kStateTime, "15_WRK_StateTime", RegisterType::Float},
        {kStateCode, "1C_WRK_StateCode", RegisterType::U16},
        {kErrorCode, "1D_WRK_ErrorCode", RegisterType::U16},
        {kStateText, "1E_WRK_StateText", RegisterType::Text},
        {kAlertText, "1F_WRK_AlertText", RegisterType::Text},
        {kProgCount, "20_WRK_ProgCount", RegisterType::U16},
        {kStepCount, "21_WRK_StepCount", RegisterType::U16},
        {kProgNum, "22_WRK_ProgNum", RegisterType::U16},
        {kStepNum, "23_WRK_StepNum", RegisterType::U16},
        {kPrgProgNum, "52_PRG_ProgNum", RegisterType::U16},
        {kPrgStepNum, "53_PRG_StepNum", RegisterType::U16},
        {kStepSetup, "56_PRG_StepSetup", RegisterType::Float},
        {kStepHTime, "57_PRG_StepHTime", RegisterType::Float},
        {kStepSpeed, "58_PRG_StepSpeed", RegisterType::Float},
        {0x82, "82_WRK1_ZoneSetup", RegisterType::Temp},
        {0xDA, "DA_HTR8_SectTempB", RegisterType::Temp},
    };
    for (const Case& c : cases) {
        const auto tag = FindTag(c.number);
        ASSERT_TRUE(tag.has_value()) << c.name;
        EXPECT_EQ(tag->name, c.name);
        EXPECT_EQ(tag->type, c.type) << c.name;
        EXPECT_EQ(TagName(c.number), c.name);
    }
    // 0x12 lies between listed tags but is not one of them, so lookup fails. TagName gives an
    // empty string for any unknown number.
    EXPECT_FALSE(FindTag(0x12).has_value());
    EXPECT_EQ(TagName(0xFF), "");
}

TEST(TemperatureRegisters, SectionWinsOverZoneAndNamesFollowTheRule) {
    struct Case {
        std::uint8_t zone, section;
        unsigned first, second;
        std::string firstName, secondName;
    };
    // A zone maps to 0x81 + (zone - 1) * 8 and the next register; a section maps to 0xA1 +
    // (section - 1) * 8. When both are set the section decides, so zone 2, section 8 gives 0xD9.
    // Zone 5 runs into 0xA1 and section 13 runs to 0x101, and the names keep their WRK or HTR
    // word.
    const Case cases[] = {
        {1, 0, 0x81, 0x82, "81_WRK1_ZoneTemp", "82_WRK1_ZoneSetup"},
        {4, 0, 0x99, 0x9A, "99_WRK4_ZoneTemp", "9A_WRK4_ZoneSetup"},
        {0, 1, 0xA1, 0xA2, "A1_HTR1_SectTempA", "A2_HTR1_SectTempB"},
        {2, 8, 0xD9, 0xDA, "D9_HTR8_SectTempA", "DA_HTR8_SectTempB"},
        {5, 0, 0xA1, 0xA2, "A1_WRK5_ZoneTemp", "A2_WRK5_ZoneSetup"},  // outside the table, not rejected
        {0, 13, 0x101, 0x102, "101_HTR13_SectTempA", "102_HTR13_SectTempB"},  // past one byte
    };
    for (const Case& c : cases) {
        const auto pair = TemperatureRegistersOf(c.zone, c.section);
        ASSERT_TRUE(pair.has_value());
        EXPECT_EQ(pair->first, c.first);
        EXPECT_EQ(pair->second, c.second);
        EXPECT_EQ(pair->firstName, c.firstName);
        EXPECT_EQ(pair->secondName, c.secondName);
    }
    // With neither a zone nor a section there is no pair.
    EXPECT_FALSE(TemperatureRegistersOf(0, 0).has_value());
}

TEST(TemperatureRegisters, EveryZoneAndSectionOfTheTableIsInTheCanonicalSet) {
    for (std::uint8_t zone = 1; zone <= 4; ++zone) {
        const auto pair = TemperatureRegistersOf(zone, 0);
        // The narrowing cast is exact because zones 1 to 4 and sections 1 to 8 stay below 0x100.
        EXPECT_EQ(TagName(static_cast<std::uint8_t>(pair->first)), pair->firstName);
        EXPECT_EQ(TagName(static_cast<std::uint8_t>(pair->second)), pair->secondName);
    }
    for (std::uint8_t section = 1; section <= 8; ++section) {
        const auto pair = TemperatureRegistersOf(0, section);
        EXPECT_EQ(TagName(static_cast<std::uint8_t>(pair->first)), pair->firstName);
        EXPECT_EQ(TagName(static_cast<std::uint8_t>(pair->second)), pair->secondName);
    }
}

TEST(ZoneNumber, SerialUsesTheWorkZonesNumberOpcPrefersItsOwn) {
    struct Case {
        std::uint8_t own;
        std::optional<std::uint8_t> parent;
        std::uint8_t serial, opc;
    };
    // The serial number takes the parent work zone's number whenever there is one. The OPC number
    // keeps the element's own number unless that is 0.
    const Case cases[] = {
        {3, std::nullopt, 3, 3},  // work zone
        {0, std::nullopt, 0, 0},  // work zone without a number
        {0, 2, 2, 2},             // section with the usual zone 0 of its own
        {4, 2, 2, 4},             // section that carries a zone number of its own
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SerialZoneNumber(c.own, c.parent), c.serial);
        EXPECT_EQ(OpcZoneNumber(c.own, c.parent), c.opc);
    }
}

}  // namespace
}  // namespace thermodesk::registers
