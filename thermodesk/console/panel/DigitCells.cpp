/*
 * Fills the ten indicator cells with glyph numbers and the blink bit, and turns a cell into the
 * glyph to draw in the current blink phase.
 */
#include "thermodesk/console/panel/DigitCells.h"

#include <cmath>

namespace thermodesk {

void SetErrorCells(DigitCells& cells, std::uint8_t error) {
    cells[0] = kGlyphE + kBlinkBit;
    cells[1] = kGlyphSmallR + kBlinkBit;
    cells[2] = kGlyphSmallR + kBlinkBit;
    cells[3] = kGlyphBlank;
    // Adding 128 puts the blink bit on codes below 128, so error 5 becomes 133 and shows a
    // blinking 5.
    cells[4] = static_cast<std::uint8_t>((error + 128) % 256);
    BlankIndicator(cells, kCellsPerIndicator);
}

void SetTemperatureCells(DigitCells& cells, int first, float temperature) {
    // Rounds half up: 23.5 gives 24, -0.4 gives 0 and shows 0000, and -0.6 gives -1.
    const double rounded = std::floor(static_cast<double>(temperature) + 0.5);
    // The negated test catches negatives and also NaN, because every comparison with NaN is false.
    if (!(rounded >= 0)) {
        for (int i = 0; i < 4; ++i) cells[static_cast<std::size_t>(first + i)] = kGlyphBlank;
    } else {
        // Huge values are shown as zero. Otherwise only the last four digits appear, so 12345
        // shows 2345.
        const long long v = rounded < 1e15 ? static_cast<long long>(rounded) : 0;
        cells[static_cast<std::size_t>(first)] = static_cast<std::uint8_t>(v / 1000 % 10);
        cells[static_cast<std::size_t>(first + 1)] = static_cast<std::uint8_t>(v / 100 % 10);
        cells[static_cast<std::size_t>(first + 2)] = static_cast<std::uint8_t>(v / 10 % 10);
        cells[static_cast<std::size_t>(first + 3)] = static_cast<std::uint8_t>(v % 10);
    }
    cells[static_cast<std::size_t>(first + 4)] = kGlyphDegree;
}

void BlankIndicator(DigitCells& cells, int first) {
    for (int i = 0; i < kCellsPerIndicator; ++i) cells[static_cast<std::size_t>(first + i)] = kGlyphBlank;
}

int GlyphToDraw(std::uint8_t cell, bool blinkPhase) {
    if (blinkPhase && (cell & kBlinkBit) != 0) return kGlyphBlank;
    // Masking keeps only the glyph number: 133 & 0x3F gives 5.
    return cell & 0x3F;
}

}  // namespace thermodesk
