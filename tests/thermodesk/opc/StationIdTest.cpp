/*
 * Checks that a station ID is the last byte of a host's first IPv4 address, 0 for a name that does
 * not resolve, and within 0 to 255 for this machine.
 */
#include "thermodesk/opc/StationId.h"

#include <gtest/gtest.h>

namespace thermodesk::opc {
namespace {

TEST(StationId, LastByteOfTheFirstIPv4Address) {
    EXPECT_EQ(StationIdOfHost("127.0.0.37"), 37);
    EXPECT_EQ(StationIdOfHost("192.168.1.200"), 200);
    EXPECT_EQ(StationIdOfHost("no-such-host.invalid"), 0);
    const std::int32_t own = GetStationId();
    EXPECT_GE(own, 0);
    EXPECT_LE(own, 255);
}

}  // namespace
}  // namespace thermodesk::opc
