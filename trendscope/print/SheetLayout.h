#pragma once
// The page preview of the main window: a white sheet with the printed page's aspect ratio inside the
// preview area, the chart placed on it where it will be printed, and the sheet's shadow; the chart's
// font size follows the chart's width. Pure functions; any thread.

#include "trendscope/print/PrinterGeometry.h"

namespace trendscope {

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct SheetLayout {
    PixelRect sheet;
    PixelRect chart;
    PixelRect shadow;
};

// `clientWidth` × `clientHeight`: the preview area; `aspect` 0 counts as 1.4.
SheetLayout LayoutSheet(int clientWidth, int clientHeight, double aspect, const PrinterGeometry& printer,
                        const PrintMarginsMm& margins);

// A chart 1100 pixels wide shows fontSize itself; narrower charts scale it down (truncated).
int ChartFontSize(float fontSize, int chartWidth);

}  // namespace trendscope
