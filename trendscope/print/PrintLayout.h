#pragma once
// Printing geometry: where the chart goes on the printer page, how the settings dialog shows a margin
// (as the distance from the paper edge in program millimetres) and which pages a print run prints.
// Pure functions; any thread.

#include <vector>

#include "trendscope/print/PrinterGeometry.h"

namespace trendscope {

struct PrintRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const PrintRect&) const = default;
};

// In printer dots from the printable area's corner, each value truncated.
PrintRect PrintRectangle(const PrinterGeometry& printer, const PrintMarginsMm& margins);

// The whole sheet of paper in inches, and the chart's place on it in printer dots from the paper's
// corner: the printable area lies the unprintable offsets in from the edges (on both sides), and the
// chart lies inside it as PrintRectangle puts it. For a PDF of the same sheets a printer would print.
struct PaperSheet {
    double widthInches = 0;
    double heightInches = 0;
    double dotsPerInchX = 0;
    double dotsPerInchY = 0;
    PrintRect chart;
};
PaperSheet PaperSheetOf(const PrinterGeometry& printer, const PrintMarginsMm& margins);

// The whole millimetres of an unprintable offset.
int OffsetMm(int offsetDots, double pixelsPerMm);
// A stored margin as the dialog shows it, and the stored margin of a shown value.
int MarginAsShown(int marginMm, int offsetDots, double pixelsPerMm);
int MarginFromShown(int shownMm, int offsetDots, double pixelsPerMm);

enum class PageRange { All, FromTo, Selection };

// The pages to print, in order: the range once, or `copies` times when the copies are collated
// (uncollated copies are left to the printer).
std::vector<int> PrintSequence(PageRange range, int from, int to, int currentPage, int pageCount, int copies,
                               bool collate);

}  // namespace trendscope
