#pragma once
// The chart of some protocols as the window would draw it on its first page (title block, numbered
// labels, the chosen value column), into a PNG picture or a PDF sheet, without a window. Needs a
// QApplication (the offscreen platform will do). Runs on the calling (GUI) thread.

#include <ostream>
#include <string>
#include <vector>

#include "trendscope/print/PrinterGeometry.h"

namespace trendscope::ui {

struct PlotOptions {
    std::vector<std::string> Files;  // in curve order
    std::string Png;                 // one of the two
    std::string Pdf;
    int Width = 1100;  // of the picture
    int Height = 772;
    int ValueColumn = 0;    // 0 working, 1 auxiliary temperature
    bool Relative = false;  // runs aligned at their start
    float FontSize = 12;
    unsigned MaxTitleLines = 100;
    PrinterGeometry Printer;  // the sheet of the PDF
    PrintMarginsMm Margins;
};

// 0 when the picture was written; 1 when no protocol could be drawn or the file could not be written
// (with a message on `err`). A protocol that cannot be drawn is reported and left out.
int RunPlotMode(const PlotOptions& options, std::ostream& err);

}  // namespace trendscope::ui
