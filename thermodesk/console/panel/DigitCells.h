#pragma once
// The ten cells of the two digit indicators (five each, left to right): the low six bits of a cell are
// its glyph number, bit 7 makes it blink. Glyphs 0-9 digits, 10-15 A b C d E F, 16 blank, 31 a small
// r, 40 the degree sign.

#include <array>
#include <cstdint>

namespace thermodesk {

using DigitCells = std::array<std::uint8_t, 10>;

inline constexpr std::uint8_t kGlyphE = 14;
inline constexpr std::uint8_t kGlyphBlank = 16;
inline constexpr std::uint8_t kGlyphSmallR = 31;
inline constexpr std::uint8_t kGlyphDegree = 40;
inline constexpr std::uint8_t kBlinkBit = 0x80;
inline constexpr int kCellsPerIndicator = 5;

inline constexpr DigitCells kBlankCells{16, 16, 16, 16, 16, 16, 16, 16, 16, 16};

// First indicator "E r r _ e", all blinking but the blank; the second blank.
void SetErrorCells(DigitCells& cells, std::uint8_t error);
// Four digits of the rounded temperature and the degree sign, into the indicator from `first` (0 or 5).
// A negative temperature has no digits on the controller's panel: four blanks and the degree sign.
void SetTemperatureCells(DigitCells& cells, int first, float temperature);
void BlankIndicator(DigitCells& cells, int first);

// The glyph to draw for a cell: blank while it blinks and the blink phase is on.
int GlyphToDraw(std::uint8_t cell, bool blinkPhase);

}  // namespace thermodesk
