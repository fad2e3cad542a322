#pragma once
// The colours of curves that have none of their own: eight that stay apart for the common colour
// blindnesses and on white paper (Okabe and Ito's set, its yellow replaced by grey), black first.
// Pure functions; any thread.

#include <array>
#include <cstdint>
#include <span>

namespace trendscope {

inline constexpr std::array<std::uint32_t, 8> kCurvePalette = {0x000000, 0x0072B2, 0xD55E00, 0x009E73,
                                                               0xCC79A7, 0xE69F00, 0x56B4E9, 0x7F7F7F};

// The first palette colour that no drawn curve has; with all eight taken, the one after the last.
std::uint32_t NextCurveColor(std::span<const std::uint32_t> inUse);

}  // namespace trendscope
