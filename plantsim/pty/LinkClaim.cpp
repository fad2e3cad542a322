/*
 * Claims a link for one process by binding an abstract Unix socket whose name comes from the
 * link's absolute path. The bind itself is the test: a second bind of the same name fails with
 * EADDRINUSE. The socket stays open for the object's life, and the destructor's close gives the
 * name back.
 */
#include "plantsim/pty/LinkClaim.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace plantsim {
namespace {

// The same path always gives the same name, in every build: FNV-1a, 64 bits.
std::uint64_t Fingerprint(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Resolves the folder but not the last component, which may not exist yet or may be a symlink to a
// changing slave. When resolving fails, the path is only normalized lexically.
std::filesystem::path AbsoluteLink(const std::filesystem::path& link) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(link, error);
    const auto folder = std::filesystem::weakly_canonical(absolute.parent_path(), error);
    return error ? absolute.lexically_normal() : folder / absolute.filename();
}

}  // namespace

LinkClaim::LinkClaim(const std::filesystem::path& link) {
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    char name[64];
    // The prefix is 22 characters and the hash 16 hex digits, so the name is 38, well inside the
    // buffer.
    const int length =
        std::snprintf(name, sizeof name, "furnace-plantsim-link-%016llx",
                      static_cast<unsigned long long>(Fingerprint(AbsoluteLink(link).string())));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name, static_cast<std::size_t>(length));  // sun_path[0] == 0: abstract
    // The length counts the leading zero byte and the name with no terminator; a trailing NUL
    // would make a different abstract name.
    const auto size =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<std::size_t>(length));
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), size) == 0) return;
    // errno is saved before close, which may change it.
    const int error = errno;
    ::close(socket_);
    socket_ = -1;
    if (error == EADDRINUSE) throw std::runtime_error(link.string() + " is in use by another plantsim");
    throw std::runtime_error(link.string() + ": " + std::strerror(error));
}

LinkClaim::~LinkClaim() {
    if (socket_ >= 0) ::close(socket_);
}

}  // namespace plantsim
