/*
 * Checks the printer geometry built from page size, resolution and unprintable offsets, and the
 * print rectangle that margins in millimetres cut from it. It also checks the page list of a print
 * run. Margins shown to the user include the offset, and PaperSheetOf gives the paper and chart
 * position used when a default-constructed PrinterGeometry is printed to a PDF.
 */
#include "trendscope/print/PrintLayout.h"

#include <gtest/gtest.h>

namespace {

using namespace trendscope;

TEST(PrintLayout, SixHundredDotsPerInchMarginExample) {
    const PrinterGeometry printer = PrinterGeometry::FromPrinter(6600, 4800, 600, 600, 100, 90);
    EXPECT_DOUBLE_EQ(printer.PixelsPerMmX, 24);
    const PrintMarginsMm margins{10, 5, 8, 3};
    EXPECT_EQ(MarginAsShown(margins.Left, printer.OffsetX, printer.PixelsPerMmX),
              14);  // 100 / 24 = 4.17 -> 4
    // The shown margin adds the offset in whole millimetres, 10 + 4 = 14, and MarginFromShown
    // takes it off again.
    EXPECT_EQ(MarginFromShown(14, printer.OffsetX, printer.PixelsPerMmX), 10);
    const PrintRect rect = PrintRectangle(printer, margins);
    EXPECT_EQ(printer.OffsetX + rect.left, 340);  // from the left paper edge
    // The rectangle holds only the margins, not the offset: left 10 × 24 = 240, top 5 × 24 = 120,
    // right 6600 − 8 × 24 and bottom 4800 − 3 × 24.
    EXPECT_EQ(rect, (PrintRect{240, 120, 6600 - 192, 4800 - 72}));
    EXPECT_DOUBLE_EQ(printer.PageAspect, 6600.0 / 4800);
}

TEST(PrintLayout, FractionalDotsAreTruncated) {
    const PrinterGeometry printer =
        PrinterGeometry::FromPrinter(1000, 800, 300, 300, 0, 0);  // 12 dots per mm
    const PrintRect rect = PrintRectangle(printer, {1, 1, 1, 1});
    EXPECT_EQ(rect, (PrintRect{12, 12, 988, 788}));
    const PrinterGeometry odd = PrinterGeometry::FromPrinter(1000, 800, 203, 203, 0, 0);  // 8.12 dots per mm
    // Fractions are truncated on every side: 8.12 gives left 8, and 1000 − 8.12 = 991.88 is kept
    // as 991.
    EXPECT_EQ(PrintRectangle(odd, {1, 1, 1, 1}), (PrintRect{8, 8, 991, 791}));
}

TEST(PrintLayout, PagesOfAPrintRun) {
    EXPECT_EQ(PrintSequence(PageRange::All, 0, 0, 2, 3, 1, false), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(PrintSequence(PageRange::Selection, 0, 0, 2, 3, 1, false), std::vector<int>{2});
    // FromTo is clipped to the page count, so "2 to 9" of three pages prints pages 2 and 3.
    EXPECT_EQ(PrintSequence(PageRange::FromTo, 2, 9, 1, 3, 1, false), (std::vector<int>{2, 3}));
    // Two copies are listed as two passes only when the last flag is set; otherwise a single pass
    // is listed.
    EXPECT_EQ(PrintSequence(PageRange::All, 0, 0, 1, 2, 2, true), (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(PrintSequence(PageRange::All, 0, 0, 1, 2, 2, false), (std::vector<int>{1, 2}));
}

TEST(PrintLayout, TheStandInPrinterSheetIsA4LandscapeForAPdf) {
    PrintMarginsMm margins;
    margins.Left = 10;
    const PaperSheet paper = PaperSheetOf(PrinterGeometry{}, margins);
    EXPECT_DOUBLE_EQ(paper.dotsPerInchX, 600);
    EXPECT_NEAR(paper.widthInches * 25.4, 297, 0.1);
    EXPECT_NEAR(paper.heightInches * 25.4, 210, 0.1);
    EXPECT_EQ(paper.chart.left, 118 + 240);  // the offset, then the margin
    EXPECT_EQ(paper.chart.top, 100);
    EXPECT_EQ(paper.chart.right, 118 + 6779);
    EXPECT_EQ(paper.chart.bottom, 100 + 4760);
}

}  // namespace
