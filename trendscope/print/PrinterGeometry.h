#pragma once
// The default printer's page as the viewer uses it (landscape, in printer dots), and the print margins
// in program millimetres (a program millimetre is 0.04 inch). Plain data; any thread.

namespace trendscope {

struct PrinterGeometry {
    int PageWidth = 6779;  // dots
    int PageHeight = 4760;
    double PixelsPerMmX = 24;  // dots per inch × 0.04
    double PixelsPerMmY = 24;
    int OffsetX = 118;  // unprintable margin, dots
    int OffsetY = 100;
    double PageAspect = 1.424159;

    // What a printer reports; the defaults above stand in when there is no printer.
    static PrinterGeometry FromPrinter(int pageWidth, int pageHeight, int dotsPerInchX, int dotsPerInchY,
                                       int offsetX, int offsetY);
};

// Counted from the edge of the printable area.
struct PrintMarginsMm {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

}  // namespace trendscope
