#pragma once
// One simulator per link. The claim is an abstract Unix socket named after the link's absolute path:
// the system lets it go when the process ends, however it ends, and it leaves nothing on the file
// system, nor on the pseudo-terminal, which the clients lock for themselves. It holds while the cable
// is pulled, so that nobody takes the link over in the meantime.
// Not thread-safe; one thread owns it.

#include <filesystem>

namespace plantsim {

class LinkClaim final {
  public:
    // Throws std::runtime_error("<link> is in use by another plantsim") when another process holds it.
    explicit LinkClaim(const std::filesystem::path& link);
    ~LinkClaim();
    LinkClaim(const LinkClaim&) = delete;
    LinkClaim& operator=(const LinkClaim&) = delete;

  private:
    int socket_ = -1;
};

}  // namespace plantsim
