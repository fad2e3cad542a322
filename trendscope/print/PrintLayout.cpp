/*
 * Converts program-millimetre margins to printer dots and back for the dialog, and lists the pages
 * of a print run. PrintRectangle places the chart in the printable area. PaperSheetOf reuses that
 * rectangle and shifts it by the unprintable offsets to place it on the whole sheet. The margin
 * conversions share OffsetMm, so a shown value converts back to its stored margin.
 */
#include "trendscope/print/PrintLayout.h"

#include <algorithm>
#include <cmath>

namespace trendscope {
namespace {

// Clamps to ±1e9 before the cast, so large or infinite products stay within int range.
int Truncate(double value) {
    return static_cast<int>(std::clamp(std::trunc(value), -1e9, 1e9));
}

constexpr int kMaxCopies = 999;

}  // namespace

PrintRect PrintRectangle(const PrinterGeometry& printer, const PrintMarginsMm& margins) {
    return {Truncate(margins.Left * printer.PixelsPerMmX), Truncate(margins.Top * printer.PixelsPerMmY),
            Truncate(printer.PageWidth - margins.Right * printer.PixelsPerMmX),
            Truncate(printer.PageHeight - margins.Bottom * printer.PixelsPerMmY)};
}

PaperSheet PaperSheetOf(const PrinterGeometry& printer, const PrintMarginsMm& margins) {
    PaperSheet paper;
    // Reverses FromPrinter's dots-per-inch × 0.04: 24 dots per millimetre gives 600 dpi.
    paper.dotsPerInchX = printer.PixelsPerMmX / 0.04;
    paper.dotsPerInchY = printer.PixelsPerMmY / 0.04;
    if (paper.dotsPerInchX > 0)
        paper.widthInches = (printer.PageWidth + 2.0 * printer.OffsetX) / paper.dotsPerInchX;
    if (paper.dotsPerInchY > 0)
        paper.heightInches = (printer.PageHeight + 2.0 * printer.OffsetY) / paper.dotsPerInchY;
    const PrintRect inside = PrintRectangle(printer, margins);
    paper.chart = {inside.left + printer.OffsetX, inside.top + printer.OffsetY,
                   inside.right + printer.OffsetX, inside.bottom + printer.OffsetY};
    return paper;
}

int OffsetMm(int offsetDots, double pixelsPerMm) {
    return pixelsPerMm > 0 ? Truncate(offsetDots / pixelsPerMm) : 0;
}

int MarginAsShown(int marginMm, int offsetDots, double pixelsPerMm) {
    return OffsetMm(offsetDots, pixelsPerMm) + marginMm;
}

int MarginFromShown(int shownMm, int offsetDots, double pixelsPerMm) {
    return shownMm - OffsetMm(offsetDots, pixelsPerMm);
}

std::vector<int> PrintSequence(PageRange range, int from, int to, int currentPage, int pageCount, int copies,
                               bool collate) {
    int first = 1, last = pageCount;
    // A FromTo range with `from` above `to` yields no pages.
    if (range == PageRange::FromTo) first = from, last = to;
    if (range == PageRange::Selection) first = last = currentPage;
    first = std::max(first, 1);
    last = std::min(last, pageCount);
    std::vector<int> pages;
    // Uncollated copies print the range once. Collated copies repeat it, so 3 copies of pages 2..4
    // give 2,3,4,2,3,4.
    const int runs = collate ? std::clamp(copies, 1, kMaxCopies) : 1;
    for (int run = 0; run < runs; ++run) {
        for (int page = first; page <= last; ++page) pages.push_back(page);
    }
    return pages;
}

}  // namespace trendscope
