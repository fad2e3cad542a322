/*
 * Opens a pseudo-terminal master, then its slave, which stays open, puts the slave into raw mode
 * and only then points the link at the slave path, so the path appears once the line is ready. A
 * failure part way closes what was opened and rethrows. The destructor does not run for a
 * constructor that throws.
 */
#include "plantsim/pty/PseudoTerminal.h"

#include "common/frame/LinuxBaudRate.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace plantsim {
namespace {

std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

void PointLinkAt(const std::filesystem::path& link, const std::string& target) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(link, error);
    // A missing path or an existing symlink may be replaced; a regular file or directory never is.
    if (std::filesystem::exists(status) && !std::filesystem::is_symlink(status)) {
        throw std::runtime_error(link.string() + " exists and is not a symlink");
    }
    // A new link beside the old one, renamed over it: clients never see the path missing or half made.
    // Errors name the link the user gave, never the helper.
    std::filesystem::path fresh = link;
    // The process id keeps two simulators in one folder from using the same helper name. A
    // leftover helper of that name is removed first.
    fresh += ".plantsim-" + std::to_string(::getpid());
    std::filesystem::remove(fresh, error);
    std::filesystem::create_symlink(target, fresh, error);
    if (error) throw std::runtime_error(link.string() + ": " + error.message());
    // rename over an existing symlink replaces it in one step.
    std::filesystem::rename(fresh, link, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(fresh, ignored);
        throw std::runtime_error(link.string() + ": " + error.message());
    }
}

}  // namespace

PseudoTerminal::PseudoTerminal(std::filesystem::path link) : link_(std::move(link)) {
    try {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (master_ < 0) throw SystemError("posix_openpt");
        // Both must succeed before the slave can be opened.
        if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) throw SystemError("unlockpt");
        char name[128];
        if (::ptsname_r(master_, name, sizeof name) != 0) throw SystemError("ptsname");
        slavePath_ = name;
        heldSlave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (heldSlave_ < 0) throw SystemError(slavePath_);
        // Raw from the start, so that a client that does not set its own modes gets no echo or line editing.
        termios raw{};
        if (::tcgetattr(heldSlave_, &raw) != 0) throw SystemError("tcgetattr");
        ::cfmakeraw(&raw);
        // CLOCAL ignores the modem control lines and CREAD enables the receiver.
        raw.c_cflag |= CLOCAL | CREAD;
        if (::tcsetattr(heldSlave_, TCSANOW, &raw) != 0) throw SystemError("tcsetattr");
        PointLinkAt(link_, slavePath_);
    } catch (...) {
        Release();
        throw;
    }
}

PseudoTerminal::~PseudoTerminal() {
    std::error_code error;
    // The link is removed only while it still points at this slave, since someone may have pointed
    // it elsewhere meanwhile. Errors here are ignored.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(link_, error)) &&
        std::filesystem::read_symlink(link_, error) == slavePath_) {
        std::filesystem::remove(link_, error);
    }
    Release();
}

std::uint32_t PseudoTerminal::BaudRate() const {
    return serial::LinuxBaudRate(heldSlave_);
}

// Resetting to -1 makes a second call harmless.
void PseudoTerminal::Release() {
    if (heldSlave_ >= 0) ::close(heldSlave_);
    if (master_ >= 0) ::close(master_);
    heldSlave_ = -1;
    master_ = -1;
}

}  // namespace plantsim
