/*
 * Tests the ten-cell buffer of the two five-cell indicators. Each cell holds a glyph number: bit
 * 128 marks a blinking cell, 16 is blank and 40 is the degree sign. GlyphToDraw decides what each
 * cell draws in either blink phase, and SegmentsOf maps a glyph to its lit segments.
 */
#include "thermodesk/console/panel/DigitCells.h"

#include <gtest/gtest.h>

#include "thermodesk/console/panel/SevenSegment.h"

namespace {

using namespace thermodesk;

TEST(DigitCells, ErrorBlinksERrAndTheCodeAndBlanksTheSecondIndicator) {
    DigitCells cells{};
    SetErrorCells(cells, 5);
    // E, r, r and the code blink on the first indicator, with a steady blank between them. All
    // five cells of the second indicator are blanked.
    EXPECT_EQ(cells, (DigitCells{14 + 128, 31 + 128, 31 + 128, 16, 5 + 128, 16, 16, 16, 16, 16}));
}

TEST(DigitCells, TemperatureDigitsAndDegreeSign) {
    // Temperatures round to the nearest degree and keep the last four digits. 849.5 becomes 0850,
    // 12345 shows 2345, and 9999.6 rounds to 10000 and shows 0000. A negative value blanks the
    // digits, and the degree sign fills the fifth cell in every case.
    const struct {
        float temperature;
        std::array<std::uint8_t, 5> cells;
    } cases[] = {
        {850.4f, {0, 8, 5, 0, 40}}, {849.5f, {0, 8, 5, 0, 40}},  {12345.0f, {2, 3, 4, 5, 40}},
        {0.0f, {0, 0, 0, 0, 40}},   {9999.6f, {0, 0, 0, 0, 40}}, {-5.0f, {16, 16, 16, 16, 40}},
    };
    for (const auto& c : cases) {
        DigitCells cells = kBlankCells;
        // Offset 5 writes the second indicator, so the first must keep its blank.
        SetTemperatureCells(cells, 5, c.temperature);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(cells[static_cast<std::size_t>(5 + i)], c.cells[static_cast<std::size_t>(i)])
                << c.temperature << " cell " << i;
        EXPECT_EQ(cells[0], 16) << "the other indicator is untouched";
    }
}

TEST(DigitCells, BlinkingCellsVanishInTheBlinkPhase) {
    // In the blink phase a blinking cell draws as blank 16. Steady cells, the degree sign
    // included, draw unchanged.
    EXPECT_EQ(GlyphToDraw(14 + 128, false), 14);
    EXPECT_EQ(GlyphToDraw(14 + 128, true), 16);
    EXPECT_EQ(GlyphToDraw(7, true), 7);
    EXPECT_EQ(GlyphToDraw(40, true), 40);
    EXPECT_EQ(GlyphToDraw(0x1A + 128, false), 0x1A) << "the low six bits";
}

TEST(SevenSegment, GlyphsOfTheIndicators) {
    EXPECT_EQ(SegmentsOf(8), kSegA | kSegB | kSegC | kSegD | kSegE | kSegF | kSegG);
    EXPECT_EQ(SegmentsOf(1), kSegB | kSegC);
    EXPECT_EQ(SegmentsOf(14), kSegA | kSegD | kSegE | kSegF | kSegG);  // E
    EXPECT_EQ(SegmentsOf(31), kSegE | kSegG);                          // r
    EXPECT_EQ(SegmentsOf(40), kSegA | kSegB | kSegF | kSegG);          // degree
    EXPECT_EQ(SegmentsOf(16), 0);
    // A glyph number with no pattern, such as 26, lights nothing.
    EXPECT_EQ(SegmentsOf(26), 0);
}

}  // namespace
