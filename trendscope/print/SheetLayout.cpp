/*
 * Lays out the preview. A sheet with the page's aspect is fitted into the preview area. The
 * printer page's millimetres are then scaled onto that sheet to place the chart inside its margins
 * plus the unprintable offsets, and a shadow of the same size is offset from the sheet.
 * ChartFontSize scales the chart's font by the chart's width.
 */
#include "trendscope/print/SheetLayout.h"

#include <algorithm>
#include <cmath>

namespace trendscope {
namespace {

constexpr int kSheetTop = 8;
constexpr int kSheetInset = 25;  // 10 pixels left and top, 15 right and bottom
constexpr int kShadowOffset = 5;

int Truncate(double value) {
    return static_cast<int>(std::clamp(std::trunc(value), -1e9, 1e9));
}

}  // namespace

SheetLayout LayoutSheet(int clientWidth, int clientHeight, double aspect, const PrinterGeometry& printer,
                        const PrintMarginsMm& margins) {
    if (aspect == 0) aspect = 1.4;
    SheetLayout layout;
    PixelRect& sheet = layout.sheet;
    // An area wider than the aspect fits the sheet to its height, otherwise to its width: 1000×500
    // at 1.4 gives height 475 and width 665.
    if (clientHeight > 0 && static_cast<double>(clientWidth) / clientHeight >= aspect) {
        sheet.height = clientHeight - kSheetInset;
        sheet.width = Truncate(sheet.height * aspect);
    } else if (aspect > 0) {
        sheet.width = clientWidth - kSheetInset;
        sheet.height = Truncate(sheet.width / aspect);
    }
    // A preview area smaller than the inset would give negative sizes; they are clamped to zero.
    sheet.width = std::max(0, sheet.width);
    sheet.height = std::max(0, sheet.height);
    sheet.left = (clientWidth - sheet.width) / 2 - 2;
    sheet.top = kSheetTop;

    double ppmX = printer.PixelsPerMmX, ppmY = printer.PixelsPerMmY;
    // Without a resolution, both axes fall back to 12 dots per millimetre, and a zero-sized page
    // falls back to 290×210 mm, so the scales below never divide by zero.
    if (ppmX == 0 || ppmY == 0) ppmX = ppmY = 12;
    double pageWidthMm = printer.PageWidth / ppmX, pageHeightMm = printer.PageHeight / ppmY;
    const double offsetXMm = printer.OffsetX / ppmX, offsetYMm = printer.OffsetY / ppmY;
    if (pageWidthMm == 0 || pageHeightMm == 0) pageWidthMm = 290, pageHeightMm = 210;

    const double sx = sheet.width / pageWidthMm, sy = sheet.height / pageHeightMm;
    const int left = Truncate((margins.Left + offsetXMm) * sx);
    const int right = Truncate((margins.Right + offsetXMm) * sx);
    const int top = Truncate((margins.Top + offsetYMm) * sy);
    const int bottom = Truncate((margins.Bottom + offsetYMm) * sy);
    layout.chart = {sheet.left + left, sheet.top + top, std::max(0, sheet.width - left - right),
                    std::max(0, sheet.height - top - bottom)};
    layout.shadow = {sheet.left + kShadowOffset, sheet.top + kShadowOffset, sheet.width, sheet.height};
    return layout;
}

int ChartFontSize(float fontSize, int chartWidth) {
    if (chartWidth <= 0) return 0;
    const float k = 1100.0f / static_cast<float>(chartWidth);
    return Truncate(fontSize / k);
}

}  // namespace trendscope
