#include "trendscope/ui/ChartPrinting.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

#include "trendscope/print/PrintLayout.h"
#include "trendscope/ui/ChartPlot.h"

namespace trendscope::ui {
namespace {

QRectF ToRect(const PrintRect& rect) {
    return QRectF(QPointF(rect.left, rect.top), QPointF(rect.right, rect.bottom));
}

// Puts the chart back on the page it showed, however printing ends.
class PageKeeper {
public:
    PageKeeper(ChartPlot& plot, ChartBoard& board) : plot_(plot), board_(board), page_(board.Paging().Page()) {}
    ~PageKeeper() {
        board_.ShowPage(page_);
        plot_.ShowView();
    }
    PageKeeper(const PageKeeper&) = delete;
    PageKeeper& operator=(const PageKeeper&) = delete;

private:
    ChartPlot& plot_;
    ChartBoard& board_;
    int page_;
};

void StartVectorPainting(QCPPainter& painter) {
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
}

}  // namespace

PrinterGeometry GeometryOf(QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    const int dpi = printer.resolution();
    const QRect printable = printer.pageLayout().paintRectPixels(dpi);
    return PrinterGeometry::FromPrinter(printable.width(), printable.height(), dpi, dpi, printable.left(),
                                        printable.top());
}

std::optional<PrinterGeometry> DefaultPrinterGeometry() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return std::nullopt;
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid()) return std::nullopt;
    const PrinterGeometry geometry = GeometryOf(printer);
    if (geometry.PageWidth <= 0 || geometry.PageHeight <= 0) return std::nullopt;
    return geometry;
}

bool PrintPages(QPrinter& printer, ChartPlot& plot, ChartBoard& board, const PrintMarginsMm& margins,
                const std::vector<int>& pages, QString& error) {
    const PageKeeper keeper(plot, board);
    printer.setDocName(QString::fromLatin1(kPrintJobTitle));
    const PrinterGeometry geometry = GeometryOf(printer);
    const QRectF target = ToRect(PrintRectangle(geometry, margins));
    for (const int page : pages) {
        board.ShowPage(page);
        QCPPainter painter;
        if (!painter.begin(&printer)) {
            error = QStringLiteral("Печать страницы %1 не удалась.").arg(page);
            return false;
        }
        StartVectorPainting(painter);
        plot.Render(painter, target, printer.resolution());
        if (!painter.end()) {
            error = QStringLiteral("Печать страницы %1 не удалась.").arg(page);
            return false;
        }
    }
    return true;
}

bool SavePdf(const QString& path, ChartPlot& plot, ChartBoard& board, const PrinterGeometry& printer,
             const PrintMarginsMm& margins, QString& error) {
    const PaperSheet paper = PaperSheetOf(printer, margins);
    if (!(paper.widthInches > 0) || !(paper.heightInches > 0)) {
        error = QStringLiteral("Неверные размеры листа.");
        return false;
    }
    const PageKeeper keeper(plot, board);
    QPdfWriter pdf(path);
    pdf.setCreator(QStringLiteral("TrendScope"));
    pdf.setTitle(QString::fromLatin1(kPrintJobTitle));
    pdf.setResolution(static_cast<int>(std::lround(paper.dotsPerInchX)));
    // The paper given upright and turned, so no standard size of the other orientation is taken for it.
    pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(paper.heightInches, paper.widthInches), QPageSize::Inch, QString(),
                                            QPageSize::ExactMatch),
                                  QPageLayout::Landscape, QMarginsF()));
    QCPPainter painter;
    if (!painter.begin(&pdf)) {
        error = QStringLiteral("Не удалось записать файл ") + QFileInfo(path).fileName();
        return false;
    }
    StartVectorPainting(painter);
    const QRectF target = ToRect(paper.chart);
    const int pages = board.Paging().PageCount();
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) pdf.newPage();
        board.ShowPage(page);
        plot.Render(painter, target, paper.dotsPerInchX);
    }
    return painter.end();
}

}  // namespace trendscope::ui
