#pragma once
// A large plant keeps one protocol file open per device, more than the usual soft limit of open files
// allows: at start-up the soft limit is raised as far as the hard limit lets it (the hard limit itself
// is left alone).
// Threads: call once at start-up, before other threads run.

#include <cstdint>

namespace thermodesk {

// The soft limit of open files in force afterwards (0 when it cannot be read).
std::uint64_t RaiseOpenFileLimit();

}  // namespace thermodesk
