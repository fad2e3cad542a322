#pragma once
// Printing the chart, one sheet per page of the time axis: on a printer, each page as its own job, and
// into a PDF file, one PDF page per time-axis page on the same sheets a printer would print.
// User-interface thread only.

#include <QString>

#include <optional>
#include <vector>

#include "trendscope/chart/ChartBoard.h"
#include "trendscope/print/PrinterGeometry.h"

class QPrinter;

namespace trendscope::ui {

class ChartPlot;

inline constexpr const char* kPrintJobTitle = "DORVI archive protocol printing";

// The landscape geometry of `printer`.
PrinterGeometry GeometryOf(QPrinter& printer);
// The default printer's; nothing when there is no printer or asking it fails.
std::optional<PrinterGeometry> DefaultPrinterGeometry();

// Prints `pages` in order, each page as a separate job. False (with the error) when a job failed; the
// remaining pages are not printed. The chart shows its page again afterwards.
bool PrintPages(QPrinter& printer, ChartPlot& plot, ChartBoard& board, const PrintMarginsMm& margins,
                const std::vector<int>& pages, QString& error);

// Every page of the time axis into `path`. False (with the error) when the file could not be written.
bool SavePdf(const QString& path, ChartPlot& plot, ChartBoard& board, const PrinterGeometry& printer,
             const PrintMarginsMm& margins, QString& error);

}  // namespace trendscope::ui
