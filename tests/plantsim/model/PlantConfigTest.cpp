/*
 * Checks that a Plant refuses configurations no line could carry, lists status per zone sorted by
 * controller address, and can be served and driven from two threads at once. Requests go through
 * Ask, so one counts as answered only when a well-formed reply of the expected payload size comes
 * back in time.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "tests/plantsim/model/PlantTestSupport.h"

namespace plantsim::test {
namespace {

using namespace std::chrono_literals;

// Each call here must throw: a second controller at 0x10, address 0x80, which has the bit Ask sets
// on reply addresses, a register controller on a direct line, a fault for an unknown address, a
// program of 17 steps, and a temperature encoding on a direct controller.
TEST(PlantConfigTest, RejectsWhatNoRealLineCouldHold) {
    Plant plant(LineProtocol::Direct);
    plant.AddDirectController(0x10);
    EXPECT_THROW(plant.AddDirectController(0x10), std::invalid_argument);
    EXPECT_THROW(plant.AddDirectController(0x80), std::invalid_argument);
    EXPECT_THROW(plant.AddRegisterController(0x11), std::invalid_argument);
    EXPECT_THROW(plant.SetFault(0x11, {}), std::invalid_argument);
    EXPECT_THROW(plant.Start(0x10, 2, 1, 1), std::invalid_argument);
    EXPECT_THROW(plant.SetProgram(0x10, 1, 17, {}), std::invalid_argument);
    EXPECT_THROW(plant.SetProgram(0x10, 1, 1, std::vector<StepSpec>(17, {100, 1, 1.0})),
                 std::invalid_argument);
    EXPECT_THROW(plant.SetTemperatureEncoding(0x10, TemperatureEncoding::Raw), std::invalid_argument);
}

TEST(PlantConfigTest, RegisterLayoutsAreBounded) {
    Plant plant(LineProtocol::Register);
    EXPECT_THROW(plant.AddRegisterController(0x01, 0), std::invalid_argument);
    EXPECT_THROW(plant.AddRegisterController(0x01, 5), std::invalid_argument);
    EXPECT_THROW(plant.AddRegisterController(0x01, 1, 9), std::invalid_argument);
    EXPECT_THROW(plant.AddRegisterController(0x01, 1, 0, 0), std::invalid_argument);
    EXPECT_THROW(plant.AddRegisterController(0x01, 1, 0, 16, 256), std::invalid_argument);
    // A refused layout adds nothing, so the address is still free for the valid layout below.
    EXPECT_FALSE(plant.HasController(0x01));
    plant.AddRegisterController(0x01, 4, 8, 100, 99);
    EXPECT_TRUE(plant.HasController(0x01));
}

TEST(PlantConfigTest, SetProgramReplacesTheWholeProgram) {
    Plant plant(LineProtocol::Direct);
    plant.AddDirectController(0x10);
    plant.SetProgram(0x10, 1, 1, {{100, 1, 1.0}, {200, 1, 1.0}});
    plant.SetProgram(0x10, 1, 1, {{300, 1, 1.0}});
    // Only one step is left after the second call, so the read with arguments 1, 2 answers its
    // echo and eight zero bytes, not the 200 °C step of the first program.
    EXPECT_EQ(Ask(plant, 0x10, {0x40, 1, 2}, 9), (Bytes{0x40, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(PlantStatusTest, ListsEveryZoneInAddressOrder) {
    Plant plant(LineProtocol::Register);
    plant.AddRegisterController(0x30, 2);
    plant.AddRegisterController(0x02);
    plant.SetTemperature(0x30, 2, 345.0);
    plant.SetErrorCode(0x30, 2, 3);
    Ask(plant, 0x02, {0x00}, 3);
    const auto status = plant.Status();
    ASSERT_EQ(status.size(), 3u);
    // 0x02 was added later but has the lower address, so it comes first; one zone there plus two
    // at 0x30 puts zone 2 of 0x30 at index 2.
    EXPECT_EQ(status[0].address, 0x02);
    EXPECT_EQ(status[0].requests, 1u);
    EXPECT_EQ(status[0].replies, 1u);
    EXPECT_EQ(status[2].address, 0x30);
    EXPECT_EQ(status[2].zone, 2);
    EXPECT_DOUBLE_EQ(status[2].temperature, 345.0);
    EXPECT_EQ(status[2].error, 3);
    EXPECT_EQ(status[2].phase, 0x00);
}

// One thread serves the line while another drives the plant, as the program and the tests do.
TEST(PlantThreadingTest, ServingAndDrivingFromTwoThreadsIsSafe) {
    Plant plant(LineProtocol::Direct);
    plant.AddDirectController(0x10);
    plant.SetProgram(0x10, 1, 1, {{900, 100, 1.0}});
    // plant is declared before line, so the jthread joins before plant goes away; each of its 2000
    // state requests must get a valid reply while this thread restarts the run every 100 simulated
    // seconds.
    std::jthread line([&plant] {
        for (int i = 0; i < 2000; ++i) EXPECT_TRUE(Ask(plant, 0x10, {0x10}, 10));
    });
    for (int i = 0; i < 2000; ++i) {
        if (i % 100 == 0) plant.Start(0x10, 1, 1, 1);
        plant.Advance(1s);
        plant.Status();
    }
}

}  // namespace
}  // namespace plantsim::test
