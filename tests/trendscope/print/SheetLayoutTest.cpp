/*
 * Checks LayoutSheet, which fits a preview sheet into a pixel area at the page aspect, adds a
 * shadow rectangle, and places the chart inside at the scale of the printer's millimetres. It also
 * checks ChartFontSize, which scales a font size with the chart width.
 */
#include "trendscope/print/SheetLayout.h"

#include <gtest/gtest.h>

namespace {

using namespace trendscope;

TEST(SheetLayout, WideAreaFitsTheSheetToItsHeight) {
    const PrinterGeometry noPrinter;  // the stand-in values
    EXPECT_DOUBLE_EQ(noPrinter.PageAspect, 1.424159);
    const SheetLayout layout = LayoutSheet(1000, 400, noPrinter.PageAspect, noPrinter, {});
    // The left edge is (1000 − 534) / 2 − 2 = 231.
    EXPECT_EQ(layout.sheet, (PixelRect{(1000 - 534) / 2 - 2, 8, 534, 375}));  // 375 × 1.424159 = 534.06
    // Margins 0: the chart keeps only the unprintable offsets, 118 / 24 mm and 100 / 24 mm.
    const double sx = 534 / (6779 / 24.0), sy = 375 / (4760 / 24.0);
    const int left = static_cast<int>(118 / 24.0 * sx), top = static_cast<int>(100 / 24.0 * sy);
    // Worked through: sx and sy are both about 1.89, so left = int(4.92 × 1.89) = 9 and top =
    // int(4.17 × 1.89) = 7. The chart therefore starts at 240, 15 and is 516 wide by 361 high.
    EXPECT_EQ(layout.chart, (PixelRect{layout.sheet.left + left, 8 + top, 534 - 2 * left, 375 - 2 * top}));
    EXPECT_EQ(layout.shadow, (PixelRect{layout.sheet.left + 5, 13, 534, 375}));
}

TEST(SheetLayout, TallAreaFitsTheSheetToItsWidth) {
    PrinterGeometry printer;
    const SheetLayout layout = LayoutSheet(600, 900, 0, printer, {10, 10, 10, 10});  // aspect 0 counts as 1.4
    EXPECT_EQ(layout.sheet.width, 575);
    EXPECT_EQ(layout.sheet.height, 410);  // 575 / 1.4 = 410.7
    // 600 − 575 leaves 25, and 25 / 2 − 2 = 10, the same centring as in the wide case.
    EXPECT_EQ(layout.sheet.left, 10);
}

TEST(SheetLayout, MissingPrinterResolutionAndDegenerateAreas) {
    PrinterGeometry printer;
    printer.PixelsPerMmX = 0;  // both become 12
    printer.PageWidth = 0;     // 290 × 210 mm stands in
    const SheetLayout layout = LayoutSheet(1000, 400, 1.4, printer, {});
    // At 12 dots per mm, the 118-dot offset is 9.83 mm, scaled across a sheet 290 mm wide.
    EXPECT_EQ(layout.chart.left - layout.sheet.left, static_cast<int>(118 / 12.0 * layout.sheet.width / 290));
    const SheetLayout tiny = LayoutSheet(0, 0, 1.4, printer, {100, 100, 100, 100});
    EXPECT_GE(tiny.chart.width, 0);
    EXPECT_GE(tiny.chart.height, 0);
}

TEST(SheetLayout, ChartFontFollowsTheWidth) {
    EXPECT_EQ(ChartFontSize(12, 1100), 12);
    EXPECT_EQ(ChartFontSize(12, 550), 6);
    // The size is proportional to width / 1100: a width of 550 halves it, and 0 gives 0.
    EXPECT_EQ(ChartFontSize(12, 0), 0);
}

}  // namespace
