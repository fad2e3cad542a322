/*
 * Tests the mapping between ini values and the port name and baud rate that the link opens.
 */
#include "thermodesk/link/PortSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(PortSettings, PortNumberToDeviceName) {
    struct Case {
        const char* ini;
        const char* name;
    };
    // Blank text and numbers outside 1 to 20, such as 0, 21 or −3, fall back to COM1; any other
    // text is kept as a device path, trimmed.
    const Case cases[] = {{"", "COM1"},
                          {"  ", "COM1"},
                          {"1", "COM1"},
                          {"7", "COM7"},
                          {"20", "COM20"},
                          {"0", "COM1"},
                          {"21", "COM1"},
                          {"-3", "COM1"},
                          {"/dev/ttyUSB0", "/dev/ttyUSB0"},
                          {" /dev/pts/7 ", "/dev/pts/7"}};
    for (const Case& c : cases) EXPECT_EQ(thermodesk::PortNameFromIni(c.ini), c.name) << c.ini;
}

TEST(PortSettings, DeviceNameWrittenBack) {
    // A COM name goes back as its bare number; a path goes back unchanged.
    EXPECT_EQ(thermodesk::PortNameToIni("COM7"), "7");
    EXPECT_EQ(thermodesk::PortNameToIni("COM20"), "20");
    EXPECT_EQ(thermodesk::PortNameToIni("/tmp/plant/ttyPLANT"), "/tmp/plant/ttyPLANT");
}

TEST(PortSettings, RateTable) {
    for (long long rate : {1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200}) {
        EXPECT_EQ(thermodesk::BaudRateFromIni(rate), rate);
    }
    // Rates outside the table fall back to 1200.
    for (long long other : {0, 100, 300, 230400, -1})
        EXPECT_EQ(thermodesk::BaudRateFromIni(other), 1200u) << other;
}

}  // namespace
