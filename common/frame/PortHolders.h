#pragma once
// Who else has a serial device open, found in /proc (Linux): a terminal program, a modem manager, a
// second instance. The far end of a pseudo-terminal (the process holding its master: a simulator,
// socat, ser2net) is the line itself and is not counted, nor is the calling process. Only processes
// whose descriptors the caller may read are seen (all of them for root).
// Thread-safe (reads the file system only).

#include <sys/stat.h>
#include <filesystem>
#include <string>
#include <vector>

#include "common/frame/SerialChannel.h"

namespace serial {

// Processes with a descriptor on the same file as `device`, or on the same character device through
// another node, in the order of their process ids.
std::vector<PortHolder> OtherHolders(const struct stat& device, const std::filesystem::path& proc = "/proc");

// "PID 1234 (picocom), PID 1240 (cat)".
std::string HoldersText(const std::vector<PortHolder>& holders);

}  // namespace serial
