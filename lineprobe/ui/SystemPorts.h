#pragma once
// The machine's serial ports as device paths, for the port dialog's list. User-interface thread.

#include <string>
#include <vector>

namespace lineprobe {

std::vector<std::string> SystemSerialPorts();

}  // namespace lineprobe
