#pragma once
// This station's owner value in OPC mode: the last byte of the host's first IPv4 address (for
// 192.168.1.37 it is 37); 0 when the host's own name does not resolve to an IPv4 address.
// Threads: any (it asks the resolver, which may take a moment).

#include <cstdint>
#include <string>

namespace thermodesk::opc {

std::int32_t GetStationId();
// The same for a given host name.
std::int32_t StationIdOfHost(const std::string& hostName);

}  // namespace thermodesk::opc
