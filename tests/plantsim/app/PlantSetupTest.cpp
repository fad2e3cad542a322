/*
 * Checks the setup parsers: bus addresses, ADDRESS.ZONE pairs, controller specs of comma-separated
 * key=value settings, and program specs of '+'-joined setpoint/hold/rate steps. It then checks
 * BuildPlant, which applies those specs to a Plant and throws std::invalid_argument on
 * contradictions. Address parsers return an empty optional on bad text, while the spec parsers
 * throw.
 */
#include "plantsim/app/PlantSetup.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/plantsim/model/PlantTestSupport.h"

namespace plantsim::test {
namespace {

TEST(AddressTest, HexOrDecimalWithinTheBus) {
    EXPECT_EQ(ParseAddress("0x10"), 0x10);
    EXPECT_EQ(ParseAddress("0X7f"), 0x7F);
    EXPECT_EQ(ParseAddress("16"), 16);
    EXPECT_EQ(ParseAddress("0"), 0);
    // Addresses end below 0x80 (128), and a hex prefix needs digits after it.
    for (const char* bad : {"", "0x", "0x80", "128", "-1", "ten", "0x1g", "1.5"})
        EXPECT_FALSE(ParseAddress(bad)) << bad;
    // Without '.ZONE' the zone is 1; zone 0, zone 5 and an empty zone are refused.
    EXPECT_EQ(ParseAddressAndZone("0x10.3")->zone, 3);
    EXPECT_EQ(ParseAddressAndZone("5")->zone, 1);
    for (const char* bad : {"0x10.", "0x10.0", "0x10.5", "0x10.x", ".2"})
        EXPECT_FALSE(ParseAddressAndZone(bad)) << bad;
}

TEST(ControllerSpecTest, EveryKeyIsTaken) {
    // start takes PROGRAM/STEP, and fault takes the names ParseFault accepts, such as every:3.
    const ControllerSetup c = ParseControllerSpec(
        "0x21:type=0x12,version=32,zones=2,sections=8,programs=20,steps=30,temp=350.5,start=3/"
        "2,error=4,fault=every:3,encoding=float");
    EXPECT_EQ(c.address, 0x21);
    EXPECT_EQ(c.type, 0x12);
    EXPECT_EQ(c.version, 32);
    EXPECT_EQ(c.zones, 2);
    EXPECT_EQ(c.sections, 8);
    EXPECT_EQ(c.programs, 20);
    EXPECT_EQ(c.steps, 30);
    EXPECT_DOUBLE_EQ(c.temperature, 350.5);
    EXPECT_EQ(c.start, (std::pair{3, 2}));
    EXPECT_EQ(c.error, 4);
    EXPECT_EQ(c.fault.kind, FaultKind::EveryNth);
    EXPECT_EQ(c.fault.n, 3);
    EXPECT_EQ(c.encoding, TemperatureEncoding::Float);
    // A bare address is a valid spec, with every other key left at its default.
    EXPECT_EQ(ParseControllerSpec("7").address, 7);
}

TEST(ControllerSpecTest, MistakesAreRejectedWithTheirText) {
    for (const char* bad :
         {"", "0x80", "1:", "1:zones", "1:zones=5", "1:colour=red", "1:start=3", "1:start=0/1",
          "1:fault=sometimes", "1:temp=hot", "1:temp=nan", "1:encoding=ascii", "1:type=256"}) {
        EXPECT_THROW(ParseControllerSpec(bad), std::invalid_argument) << bad;
    }
    try {
        ParseControllerSpec("1:colour=red");
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "unknown controller key 'colour'");
    }
}

TEST(ProgramSpecTest, StepsWithDecimalRates) {
    // The format is ADDRESS[.ZONE]:PROGRAM:STEPS, with each step as setpoint/hold/rate; only the
    // rate may have decimals.
    const ProgramSetup p = ParseProgramSpec("0x10.2:3:850/30/12.5+20/0/5");
    EXPECT_EQ(p.address, 0x10);
    EXPECT_EQ(p.zone, 2);
    EXPECT_EQ(p.program, 3);
    ASSERT_EQ(p.steps.size(), 2u);
    EXPECT_EQ(p.steps[0].setpoint, 850);
    EXPECT_EQ(p.steps[0].holdMinutes, 30);
    EXPECT_DOUBLE_EQ(p.steps[0].ratePerMinute, 12.5);
    EXPECT_EQ(p.steps[1].setpoint, 20);
    // A step needs all three fields, the program must be above 0, rates may not be negative, and
    // nothing may follow the steps.
    for (const char* bad : {"0x10:1", "0x10:1:850/30", "0x10:0:850/30/1", "0x10:1:850/30/1+",
                            "0x10:1:8.5/30/1", "0x10:1:850/30/-1", "zz:1:850/30/1", "0x10:1:850/30/1:9"}) {
        EXPECT_THROW(ParseProgramSpec(bad), std::invalid_argument) << bad;
    }
}

TEST(BuildPlantTest, PreloadedProgramStartsAtLaunchWithTheGivenSettings) {
    Plant plant(LineProtocol::Direct);
    BuildPlant(plant,
               {ParseControllerSpec("0x10:temp=100,start=2/1,version=0x30"),
                ParseControllerSpec("0x11:fault=silent")},
               {ParseProgramSpec("0x10:2:500/10/60")});
    const auto status = plant.Status();
    EXPECT_EQ(status[0].phase, 0x20);
    EXPECT_EQ(status[0].program, 2);
    EXPECT_DOUBLE_EQ(status[0].temperature, 100.0);
    // version=0x30 shows in the identify reply, while fault=silent leaves 0x11 unanswered.
    EXPECT_EQ(Ask(plant, 0x10, {0x00}, 3), (Bytes{0x00, 0x01, 0x30}));
    EXPECT_FALSE(Ask(plant, 0x11, {0x00}, 3));
}

TEST(BuildPlantTest, RegisterControllersGetTheirLayoutAndEveryZoneTheTemperature) {
    Plant plant(LineProtocol::Register);
    BuildPlant(plant, {ParseControllerSpec("0x20:zones=3,sections=2,programs=40,steps=20,temp=60,type=0x11")},
               {});
    EXPECT_EQ(Ask(plant, 0x20, {0x00}, 3), (Bytes{0x00, 0x11, 0x20}));
    // The third reply byte carries programs=40.
    EXPECT_EQ(Ask(plant, 0x20, {0x10, 0x20}, 4), (Bytes{0x10, 0x20, 40, 0}));
    for (const auto& s : plant.Status()) EXPECT_DOUBLE_EQ(s.temperature, 60.0);
    EXPECT_EQ(plant.Status().size(), 3u);
}

TEST(BuildPlantTest, ContradictionsAreRejected) {
    Plant direct(LineProtocol::Direct);
    // Each of these throws: zones on a Direct plant, a repeated address, and a program for an
    // address with no controller.
    EXPECT_THROW(BuildPlant(direct, {ParseControllerSpec("1:zones=2")}, {}), std::invalid_argument);
    Plant other(LineProtocol::Direct);
    EXPECT_THROW(BuildPlant(other, {ParseControllerSpec("1"), ParseControllerSpec("1")}, {}),
                 std::invalid_argument);
    Plant third(LineProtocol::Direct);
    EXPECT_THROW(BuildPlant(third, {ParseControllerSpec("1")}, {ParseProgramSpec("2:1:100/1/1")}),
                 std::invalid_argument);
}

}  // namespace
}  // namespace plantsim::test
