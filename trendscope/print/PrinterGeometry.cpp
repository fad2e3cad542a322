/*
 * Builds a geometry from the values a printer reports, converting dots per inch to dots per
 * program millimetre: 600 dpi gives 24.
 */
#include "trendscope/print/PrinterGeometry.h"

namespace trendscope {

PrinterGeometry PrinterGeometry::FromPrinter(int pageWidth, int pageHeight, int dotsPerInchX,
                                             int dotsPerInchY, int offsetX, int offsetY) {
    PrinterGeometry geometry;
    geometry.PageWidth = pageWidth;
    geometry.PageHeight = pageHeight;
    geometry.PixelsPerMmX = dotsPerInchX * 0.04;
    geometry.PixelsPerMmY = dotsPerInchY * 0.04;
    geometry.OffsetX = offsetX;
    geometry.OffsetY = offsetY;
    // A zero height gives aspect 0, which LayoutSheet reads as 1.4.
    geometry.PageAspect = pageHeight != 0 ? static_cast<double>(pageWidth) / pageHeight : 0;
    return geometry;
}

}  // namespace trendscope
