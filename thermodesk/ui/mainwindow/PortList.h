#pragma once
// PortList: the machine's serial ports (as the system lists them) that could be opened for reading
// and writing at start-up, in ascending order; for the program settings dialog.
// Threads: the user-interface thread.

#include <string>
#include <vector>

namespace thermodesk {

std::vector<std::string> BuildPortList();

}  // namespace thermodesk
