/*
 * Maps a glyph number of the digit indicators to the bit mask of the segments it lights. Numbers 0
 * to 15 are hex digits from the table; two special glyphs, the small r and the degree sign, are
 * built here; any other number lights nothing.
 */
#include "thermodesk/console/panel/SevenSegment.h"

#include <array>

#include "thermodesk/console/panel/DigitCells.h"

namespace thermodesk {
namespace {

// Indexed by digit value; b and d are lower case so they cannot be taken for 8 and 0.
constexpr std::array<std::uint8_t, 16> kHexGlyphs{
    kSegA | kSegB | kSegC | kSegD | kSegE | kSegF,          // 0
    kSegB | kSegC,                                          // 1
    kSegA | kSegB | kSegD | kSegE | kSegG,                  // 2
    kSegA | kSegB | kSegC | kSegD | kSegG,                  // 3
    kSegB | kSegC | kSegF | kSegG,                          // 4
    kSegA | kSegC | kSegD | kSegF | kSegG,                  // 5
    kSegA | kSegC | kSegD | kSegE | kSegF | kSegG,          // 6
    kSegA | kSegB | kSegC,                                  // 7
    kSegA | kSegB | kSegC | kSegD | kSegE | kSegF | kSegG,  // 8
    kSegA | kSegB | kSegC | kSegD | kSegF | kSegG,          // 9
    kSegA | kSegB | kSegC | kSegE | kSegF | kSegG,          // A
    kSegC | kSegD | kSegE | kSegF | kSegG,                  // b
    kSegA | kSegD | kSegE | kSegF,                          // C
    kSegB | kSegC | kSegD | kSegE | kSegG,                  // d
    kSegA | kSegD | kSegE | kSegF | kSegG,                  // E
    kSegA | kSegE | kSegF | kSegG,                          // F
};

}  // namespace

std::uint8_t SegmentsOf(int glyph) {
    if (glyph >= 0 && glyph < static_cast<int>(kHexGlyphs.size()))
        return kHexGlyphs[static_cast<std::size_t>(glyph)];
    // The small r lights the lower left and middle segments. The degree sign lights the upper four
    // segments, a small square at the top of the cell.
    if (glyph == kGlyphSmallR) return kSegE | kSegG;
    if (glyph == kGlyphDegree) return kSegA | kSegB | kSegF | kSegG;
    return 0;
}

}  // namespace thermodesk
