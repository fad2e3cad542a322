/*
 * Prints chart pages to a printer or saves every page as one PDF, each page being the chart drawn
 * by ChartPlot::Render above a footer band. Both paths first record the shown page in a
 * PageKeeper, then switch the board page by page with ShowPage and paint each page through
 * RenderPage with a vectorized painter. GeometryOf turns a printer into its landscape printable
 * geometry in device pixels, and DefaultPrinterGeometry applies it to the system's default
 * printer. Failures return false and put a message in `error`.
 */
#include "trendscope/ui/ChartPrinting.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

#include "trendscope/print/PageFooter.h"
#include "trendscope/print/PrintLayout.h"
#include "trendscope/ui/ChartPlot.h"

namespace trendscope::ui {
namespace {

// The two corners fix the rectangle, so its width is right minus left and its height is bottom
// minus top.
QRectF ToRect(const PrintRect& rect) {
    return QRectF(QPointF(rect.left, rect.top), QPointF(rect.right, rect.bottom));
}

// Puts the chart back on the page it showed, however printing ends.
class PageKeeper {
  public:
    PageKeeper(ChartPlot& plot, ChartBoard& board)
        : plot_(plot), board_(board), page_(board.Paging().Page()) {}
    // Runs on every exit, including the early error returns, so the screen goes back to the page
    // it showed and is repainted.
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

// In vectorized mode ReducedGraph strokes each curve as one joined polyline instead of per-column
// strokes.
void StartVectorPainting(QCPPainter& painter) {
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
}

// Points are converted to device pixels in RenderPage: at 600 dpi, 9 × 600 / 72 = 75 pixels.
constexpr double kFooterPoints = 9;

// What every page's footer shows besides its number.
struct FooterFacts {
    QString printedAt;
    std::vector<std::string> files;
};

FooterFacts FactsOf(const ChartBoard& board) {
    // The time is read once per job, so every page of it shows the same printed-at time.
    FooterFacts facts{QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")), {}};
    for (const ChartView::Curve& curve : board.View().curves)
        facts.files.push_back(
            QFileInfo(QString::fromStdString(curve.protocol->FilePath)).fileName().toStdString());
    return facts;
}

// The chart above, the footer lines in a band at the bottom of `target`.
void RenderPage(QCPPainter& painter, ChartPlot& plot, const QRectF& target, double dotsPerInch, int page,
                int pages, const FooterFacts& facts) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(kFooterPoints * dotsPerInch / 72))));
    const QFontMetricsF metrics(font, painter.device());
    const std::vector<std::string> lines =
        PageFooterLines(page, pages, facts.printedAt.toStdString(), facts.files);
    const double lineHeight = metrics.lineSpacing();
    // Half a line more than the text needs: with 3 lines at 20 px spacing the band is 70 px, the
    // chart gets the target less 70 px, and the first line starts 10 px below the chart.
    const double band = lineHeight * (static_cast<double>(lines.size()) + 0.5);
    plot.Render(painter, target.adjusted(0, 0, 0, -band), dotsPerInch);
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    double y = target.bottom() - band + lineHeight * 0.5;
    for (const std::string& line : lines) {
        // Over-long lines are cut with an ellipsis rather than wrapped, so the band keeps the
        // height computed above.
        const QString text = metrics.elidedText(QString::fromStdString(line), Qt::ElideRight, target.width());
        painter.drawText(QRectF(target.left(), y, target.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        y += lineHeight;
    }
    painter.restore();
}

}  // namespace

PrinterGeometry GeometryOf(QPrinter& printer) {
    // The caller's printer is switched to landscape before its layout is read, so the printable
    // rectangle is the landscape one.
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
    const FooterFacts facts = FactsOf(board);
    const int pageCount = board.Paging().PageCount();
    for (const int page : pages) {
        board.ShowPage(page);
        QCPPainter painter;
        // A failure stops the loop at that page; the message names the page.
        if (!painter.begin(&printer)) {
            error = QStringLiteral("Печать страницы %1 не удалась.").arg(page);
            return false;
        }
        StartVectorPainting(painter);
        // The printer's resolution drives both the footer font size and Render's scaling from the
        // 96-dpi screen layout.
        RenderPage(painter, plot, target, printer.resolution(), page, pageCount, facts);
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
    // The negated comparisons also reject NaN sizes.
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
    pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(paper.heightInches, paper.widthInches), QPageSize::Inch,
                                            QString(), QPageSize::ExactMatch),
                                  QPageLayout::Landscape, QMarginsF()));
    QCPPainter painter;
    if (!painter.begin(&pdf)) {
        error = QStringLiteral("Не удалось записать файл ") + QFileInfo(path).fileName();
        return false;
    }
    StartVectorPainting(painter);
    const QRectF target = ToRect(paper.chart);
    const int pages = board.Paging().PageCount();
    const FooterFacts facts = FactsOf(board);
    for (int page = 1; page <= pages; ++page) {
        // Begin already opened the first page; newPage is called only between pages.
        if (page > 1) pdf.newPage();
        board.ShowPage(page);
        RenderPage(painter, plot, target, paper.dotsPerInchX, page, pages, facts);
    }
    return painter.end();
}

}  // namespace trendscope::ui
