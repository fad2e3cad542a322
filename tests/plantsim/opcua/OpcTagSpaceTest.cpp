/*
 * Checks that OpcTagSpace presents each named system, that is a register controller, as tags named
 * "system/register_name". Reads and writes go through the Plant to the controller, and a tag can
 * be marked bad. Construction rejects invalid system names, duplicate names and addresses without
 * a controller.
 */
#include "plantsim/opcua/OpcTagSpace.h"

#include <gtest/gtest.h>

#include <bit>
#include <stdexcept>

namespace plantsim::opcua {
namespace {

// Configures the plant and returns it, so it is ready in the tags initialiser; plant is declared
// first and so exists by then.
Plant& TwoControllers(Plant& plant) {
    plant.AddRegisterController(0x20, 1, 1);
    plant.AddRegisterController(0x21);
    plant.SetTemperature(0x20, 1, 100.0);
    return plant;
}

class OpcTagSpaceTest : public ::testing::Test {
  protected:
    Plant plant{LineProtocol::Register};
    OpcTagSpace tags{TwoControllers(plant), {{"Furnace1", 0x20}, {"Furnace2", 0x21}}};
};

TEST_F(OpcTagSpaceTest, ShowsEveryTagOfEverySystem) {
    // Each system has 41 tags and they are listed system by system, so Furnace2's tags start at
    // index 41.
    ASSERT_EQ(tags.Tags().size(), 82U);
    EXPECT_EQ(tags.Tags()[0].itemId, "Furnace1/00_DEV_SystemTag");
    EXPECT_EQ(tags.Tags()[41].itemId, "Furnace2/00_DEV_SystemTag");
    const TagInfo* zone = tags.Find("Furnace1/11_WRK_ZoneNum");
    ASSERT_NE(zone, nullptr);
    EXPECT_FALSE(zone->readable);
    EXPECT_TRUE(zone->writable);
    EXPECT_FALSE(tags.Find("Furnace1/15_WRK_StateTime")->writable);
    EXPECT_EQ(tags.Find("Furnace1/1E_WRK_StateText")->kind, TagKind::Text);
    EXPECT_EQ(tags.Find("Furnace1/81_WRK1_ZoneTemp")->kind, TagKind::Float);
    EXPECT_EQ(tags.Find("Furnace3/00_DEV_SystemTag"), nullptr);
}

TEST_F(OpcTagSpaceTest, ReadsAndWritesGoToTheController) {
    // 100 °C is 1600 sixteenths; the value passes as float bits without conversion, while the
    // section word, 1.5 °C above the zone, is a real float.
    EXPECT_EQ(tags.Read("Furnace1/81_WRK1_ZoneTemp"), TagValue::FloatBits(1600));  // a raw 1/16 °C word
    EXPECT_EQ(tags.Read("Furnace1/A1_HTR1_SectTempA"),
              TagValue::FloatBits(std::bit_cast<std::uint32_t>(101.5F)));
    EXPECT_TRUE(tags.Write("Furnace2/00_DEV_SystemTag", TagValue::U16(7)));
    // The write reached Furnace2 only; Furnace1's tag stays 0.
    EXPECT_EQ(tags.Read("Furnace2/00_DEV_SystemTag"), TagValue::U16(7));
    EXPECT_EQ(tags.Read("Furnace1/00_DEV_SystemTag"), TagValue::U16(0));
    EXPECT_FALSE(tags.Write("Furnace1/00_DEV_SystemTag", TagValue::FloatBits(0)));  // wrong kind
    EXPECT_FALSE(tags.Write("Furnace1/15_WRK_StateTime", TagValue::FloatBits(0)));  // read-only
    EXPECT_FALSE(tags.Read("Furnace1/11_WRK_ZoneNum").has_value());                 // write-only
    EXPECT_FALSE(tags.Read("Furnace1/89_WRK2_ZoneTemp").has_value());               // no zone 2 there
}

TEST_F(OpcTagSpaceTest, BadTagsAndSilentControllersGiveNothing) {
    // A bad tag refuses both reads and writes until cleared, and a name that does not exist gives
    // false.
    EXPECT_TRUE(tags.SetBad("Furnace1/1C_WRK_StateCode", true));
    EXPECT_FALSE(tags.Read("Furnace1/1C_WRK_StateCode").has_value());
    EXPECT_FALSE(tags.Write("Furnace1/1C_WRK_StateCode", TagValue::U16(1)));
    EXPECT_TRUE(tags.SetBad("Furnace1/1C_WRK_StateCode", false));
    EXPECT_TRUE(tags.Read("Furnace1/1C_WRK_StateCode").has_value());
    EXPECT_FALSE(tags.SetBad("Furnace1/nothing", true));
    // A silent controller makes its reads return no value.
    plant.SetFault(0x21, Fault{FaultKind::Silent, 0});
    EXPECT_FALSE(tags.Read("Furnace2/00_DEV_SystemTag").has_value());
}

TEST(OpcTagSpace, RefusesBadSystems) {
    Plant plant{LineProtocol::Register};
    plant.AddRegisterController(0x20);
    EXPECT_THROW(OpcTagSpace(plant, {{"A/B", 0x20}}), std::invalid_argument);
    EXPECT_THROW(OpcTagSpace(plant, {{"", 0x20}}), std::invalid_argument);
    EXPECT_THROW(OpcTagSpace(plant, {{"A", 0x20}, {"A", 0x20}}), std::invalid_argument);
    // Names may not contain '/' or be empty, may not repeat, and must name an address with a
    // controller.
    EXPECT_THROW(OpcTagSpace(plant, {{"A", 0x21}}), std::invalid_argument);
}

}  // namespace
}  // namespace plantsim::opcua
