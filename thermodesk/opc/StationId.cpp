#include "thermodesk/opc/StationId.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace thermodesk::opc {

std::int32_t StationIdOfHost(const std::string& hostName) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || !found) return 0;
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const std::uint32_t host = ntohl(address->sin_addr.s_addr);
    ::freeaddrinfo(found);
    return static_cast<std::int32_t>(host & 0xFF);
}

std::int32_t GetStationId() {
    std::array<char, 256> name{};
    // On failure the name stays as far as it was obtained, as the program of old went on.
    ::gethostname(name.data(), name.size() - 1);
    return StationIdOfHost(name.data());
}

}  // namespace thermodesk::opc
