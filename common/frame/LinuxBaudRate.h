#pragma once
// Sets any bit rate (14400 and 56000 have no termios constant) through the Linux termios2 interface.
// Kept apart because <asm/termbits.h> cannot share a translation unit with <termios.h>.

#include <cstdint>

namespace serial {

// Returns 0 on success, else errno.
int SetLinuxBaudRate(int fd, std::uint32_t bitsPerSecond);
// The output rate set on the terminal; 0 when it cannot be read.
std::uint32_t LinuxBaudRate(int fd);

}  // namespace serial
