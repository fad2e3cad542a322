/*
 * Reads and sets a terminal's bit rate through termios2 ioctls, which take the rate as a plain
 * number instead of a speed constant.
 */
#include "common/frame/LinuxBaudRate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>
#include <cerrno>

namespace serial {

int SetLinuxBaudRate(int fd, std::uint32_t bitsPerSecond) {
    struct termios2 settings {};
    if (ioctl(fd, TCGETS2, &settings) != 0) return errno;
    // Clearing both speed fields and setting BOTHER makes the driver use c_ispeed and c_ospeed as
    // given, for input and output alike.
    settings.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    settings.c_ispeed = bitsPerSecond;
    settings.c_ospeed = bitsPerSecond;
    if (ioctl(fd, TCSETS2, &settings) != 0) return errno;
    return 0;
}

std::uint32_t LinuxBaudRate(int fd) {
    struct termios2 settings {};
    if (ioctl(fd, TCGETS2, &settings) != 0) return 0;
    return settings.c_ospeed;
}

}  // namespace serial
