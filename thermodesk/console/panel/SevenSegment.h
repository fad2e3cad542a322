#pragma once
// The segments lit for each glyph of the digit indicators (seven-segment style, plus the degree sign
// drawn with the upper four). Bits: 0 a (top), 1 b (upper right), 2 c (lower right), 3 d (bottom),
// 4 e (lower left), 5 f (upper left), 6 g (middle). Glyph numbers without a picture light nothing.

#include <cstdint>

namespace thermodesk {

enum Segment : std::uint8_t {
    kSegA = 1 << 0,
    kSegB = 1 << 1,
    kSegC = 1 << 2,
    kSegD = 1 << 3,
    kSegE = 1 << 4,
    kSegF = 1 << 5,
    kSegG = 1 << 6,
};

std::uint8_t SegmentsOf(int glyph);

}  // namespace thermodesk
