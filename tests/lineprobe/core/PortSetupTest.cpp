/*
 * Checks OpenLinePort, which configures a channel from a PortChoice and opens it: device name,
 * speed and read timeout from the rate table, a 1000 ms write timeout, and the RTS and DTR levels.
 * If the open fails or a level is refused, the channel is left closed and the result carries the
 * channel's message.
 */
#include "lineprobe/core/PortSetup.h"

#include <gtest/gtest.h>

#include "tests/lineprobe/core/FakeBus.h"

namespace {

using lineprobe::OpenLinePort;
using lineprobe::PortChoice;
using lineprobe_test::FakeBus;

TEST(OpenLinePort, SetsDeviceSpeedTimeoutsAndLineLevels) {
    FakeBus bus;
    ASSERT_TRUE(OpenLinePort(bus, PortChoice{1, "/tmp/ttyLINE", 9, true, false}).Ok());
    EXPECT_TRUE(bus.IsOpen());
    EXPECT_EQ(bus.DeviceName(), "/tmp/ttyLINE");
    EXPECT_EQ(bus.BaudRate(), 57600U);
    EXPECT_EQ(bus.ReadTimeout(), std::chrono::milliseconds(10));
    EXPECT_EQ(bus.WriteTimeout(), std::chrono::milliseconds(1000));
    EXPECT_EQ(bus.rts, true);
    EXPECT_EQ(bus.dtr, false);
}

TEST(OpenLinePort, AFailureLeavesThePortClosedWithTheSystemsMessage) {
    FakeBus bus;
    bus.openError = "/dev/ttyS9: нет такого файла или устройства (ENOENT)";
    auto result = OpenLinePort(bus, PortChoice{1, "/dev/ttyS9", 1, false, false});
    EXPECT_TRUE(result.Failed());
    EXPECT_EQ(result.error, "/dev/ttyS9: нет такого файла или устройства (ENOENT)");
    EXPECT_FALSE(bus.IsOpen());

    // A refused RTS level also fails the whole setup and leaves the port closed.
    FakeBus refusesLevels;
    refusesLevels.rtsError = "линия модема: ошибка ввода-вывода (EIO)";
    result = OpenLinePort(refusesLevels, PortChoice{1, "/dev/ttyS0", 1, true, false});
    EXPECT_TRUE(result.Failed());
    EXPECT_FALSE(refusesLevels.IsOpen());
}

// An empty name, rate 0 and rate 10, past the table, are each refused before Open is called.
TEST(OpenLinePort, RefusesAChoiceWithoutPortOrSpeed) {
    for (const PortChoice& choice :
         {PortChoice{1, "", 1, false, false}, PortChoice{1, "/dev/ttyS0", 0, false, false},
          PortChoice{1, "/dev/ttyS0", 10, false, false}}) {
        FakeBus bus;
        EXPECT_TRUE(OpenLinePort(bus, choice).Failed());
        EXPECT_EQ(bus.opens, 0);
    }
}

}  // namespace
