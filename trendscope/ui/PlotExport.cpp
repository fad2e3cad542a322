/*
 * Renders protocol files to a PNG or PDF without a window. RunPlotMode registers each file's
 * protocol in an archive list and adds it to a chart board whose curves keep their points in the
 * chart component's own containers. It counts the curves drawn and reports each failure on err.
 * With at least one curve, it fixes the axes, sizes a ChartPlot and writes a PNG when Png is set,
 * otherwise a PDF through SavePdf.
 */
#include "trendscope/ui/PlotExport.h"

#include <QImage>

#include <memory>

#include "trendscope/chart/ChartBoard.h"
#include "trendscope/reader/ProtocolHeaderReader.h"
#include "trendscope/reader/ProtocolPath.h"
#include "trendscope/reader/Workbook.h"
#include "trendscope/ui/ChartPlot.h"
#include "trendscope/ui/ChartPrinting.h"
#include "trendscope/ui/QcpCurvePoints.h"

namespace trendscope::ui {
namespace {

constexpr const char* kProgram = "trendscope: ";

// The header as the archive list would show it; a file without one still gets its name.
std::unique_ptr<CProtocol> ProtocolOf(const std::string& path) {
    // When no header can be read, a bare protocol with the path and the file name as its device is
    // returned, so the file still gets an entry and a title.
    std::unique_ptr<CProtocol> protocol = ReadProtocolHeader(path);
    if (protocol) return protocol;
    protocol = std::make_unique<CProtocol>();
    protocol->FilePath = path;
    protocol->Device = std::string(FileNameOf(path));
    return protocol;
}

bool WritePng(ChartPlot& plot, const PlotOptions& options, std::ostream& err) {
    // RGB32 has no alpha, so the white fill is the whole background behind the plot.
    QImage image(options.Width, options.Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    plot.Render(painter, QRectF(0, 0, options.Width, options.Height), 96);
    painter.end();
    if (image.save(QString::fromStdString(options.Png), "PNG")) return true;
    err << kProgram << "не удалось записать " << options.Png << '\n';
    return false;
}

}  // namespace

int RunPlotMode(const PlotOptions& options, std::ostream& err) {
    ArchiveList archive;
    ChartBoard board(archive, options.MaxTitleLines, nullptr, QcpCurvePointsFactory());
    board.SetValueColumn(options.ValueColumn);
    board.SetRelativeTime(options.Relative);
    int drawn = 0;
    for (const std::string& file : options.Files) {
        try {
            // archive.Add takes the protocol and returns a reference to it. A WorkbookError thrown
            // by either call skips only this file, and the loop goes on.
            CProtocol& protocol = archive.Add(ProtocolOf(file));
            if (board.AddChart(protocol) == AddChartResult::Added) {
                ++drawn;
            } else {
                err << kProgram << file << ": меньше двух записей, не нарисован\n";
            }
        } catch (const WorkbookError& error) {
            err << kProgram << error.what() << '\n';
        }
    }
    if (drawn == 0) {
        err << kProgram << "нечего рисовать\n";
        return 1;
    }
    // The axes are recomputed once, after every curve is in and before the plot is built from the
    // board.
    board.RecomputeAxes();
    ChartPlot plot(board);
    plot.SetFontSize(options.FontSize);
    plot.resize(options.Width, options.Height);
    // Png takes precedence. When both Png and Pdf are set, only the PNG is written.
    if (!options.Png.empty()) return WritePng(plot, options, err) ? 0 : 1;
    QString error;
    if (SavePdf(QString::fromStdString(options.Pdf), plot, board, options.Printer, options.Margins, error))
        return 0;
    err << kProgram << error.toStdString() << '\n';
    return 1;
}

}  // namespace trendscope::ui
