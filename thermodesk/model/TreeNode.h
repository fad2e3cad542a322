#pragma once
// The console's handle of a tree node, opaque to the kernel; 0 means no node.

#include <cstdint>

namespace thermodesk {

using TreeNodeHandle = std::uintptr_t;
inline constexpr TreeNodeHandle kNoTreeNode = 0;

}  // namespace thermodesk
