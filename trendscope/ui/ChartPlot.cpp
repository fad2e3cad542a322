#include "trendscope/ui/ChartPlot.h"

#include <QFontMetrics>

#include <cmath>

#include "trendscope/print/SheetLayout.h"
#include "trendscope/ui/QcpCurvePoints.h"

namespace trendscope::ui {
namespace {

constexpr double kScreenDotsPerInch = 96;
constexpr int kCurvePenWidth = 2;
constexpr int kLabelFontPixels = 11;

// The protocols' date-times are days since 30 December 1899; the date-time ticker counts seconds
// since 1970. Both are read as UTC, so wall-clock times are shown exactly as the protocol holds them.
class DayTimeTicker final : public QCPAxisTickerDateTime {
public:
    DayTimeTicker() { setDateTimeSpec(Qt::UTC); }

protected:
    double getTickStep(const QCPRange& range) override {
        return QCPAxisTickerDateTime::getTickStep(InSeconds(range)) / kSecondsPerDay;
    }
    int getSubTickCount(double tickStep) override {
        return QCPAxisTickerDateTime::getSubTickCount(tickStep * kSecondsPerDay);
    }
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override {
        // Ticks lie on whole seconds; the conversion from days can land a hair below one.
        return QCPAxisTickerDateTime::getTickLabel(std::round(Seconds(tick)), locale, formatChar, precision);
    }
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override {
        QVector<double> ticks = QCPAxisTickerDateTime::createTickVector(tickStep * kSecondsPerDay, InSeconds(range));
        for (double& tick : ticks) tick = tick / kSecondsPerDay + kUnixEpochDay;
        return ticks;
    }

private:
    static constexpr double kSecondsPerDay = 86400;
    static constexpr double kUnixEpochDay = 25569;  // 1 January 1970 in days since 30 December 1899
    static double Seconds(double days) { return (days - kUnixEpochDay) * kSecondsPerDay; }
    static QCPRange InSeconds(const QCPRange& range) { return QCPRange(Seconds(range.lower), Seconds(range.upper)); }
};

// The value axis shows four minor ticks between its labels.
class ValueTicker final : public QCPAxisTicker {
protected:
    int getSubTickCount(double) override { return 4; }
};

// The numbered boxes on the curves, drawn after the curves on every paint.
class CurveLabelLayer final : public QCPLayerable {
public:
    CurveLabelLayer(QCustomPlot* plot, ChartBoard& board) : QCPLayerable(plot, QStringLiteral("labels")), board_(board) {}

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    QRect clipRect() const override { return mParentPlot->axisRect()->rect(); }
    void draw(QCPPainter* painter) override {
        const QCPAxis* time = mParentPlot->xAxis;
        const QCPAxis* value = mParentPlot->yAxis;
        const QRect area = mParentPlot->axisRect()->rect();
        const TimePixels pixels{time->range().lower, time->range().upper, area.left(), area.width()};
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(kLabelFontPixels);
        const QFontMetrics metrics(font);
        painter->setFont(font);
        for (const CurveLabel& label : board_.CurveLabels(pixels)) {
            const QString text = QString::fromStdString(label.text);
            const LabelBox box =
                PlaceLabelBox(static_cast<int>(std::lround(time->coordToPixel(label.time))),
                              static_cast<int>(std::lround(value->coordToPixel(label.value))),
                              metrics.horizontalAdvance(text), metrics.height());
            // The box covers [left, right) × [top, bottom); its outline is the outermost pixels.
            const QRect frame(box.frameLeft, box.frameTop, box.frameRight - box.frameLeft, box.frameBottom - box.frameTop);
            painter->fillRect(frame, Qt::white);
            painter->setPen(QColor::fromRgb(label.frameColor));
            painter->drawRect(frame.adjusted(0, 0, -1, -1));
            painter->setPen(Qt::black);
            painter->drawText(QRect(box.textLeft, box.textTop, metrics.horizontalAdvance(text), metrics.height()),
                              Qt::AlignLeft | Qt::AlignTop, text);
        }
    }

private:
    ChartBoard& board_;
};

QString QtTimeFormat(const std::string& format) {
    // A blank in the label format starts a new line; "mm" after the day is the month.
    return format == kAbsoluteTimeFormat ? QStringLiteral("hh:mm\ndd.MM.yy") : QStringLiteral("hh:mm");
}

QString TitleText(const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines) text.append(QString::fromStdString(line));
    return text.join(QLatin1Char('\n'));
}

}  // namespace

int PixelSizeOf(int points) {
    return std::max(1, static_cast<int>(std::lround(points * kScreenDotsPerInch / 72)));
}

ChartPlot::ChartPlot(ChartBoard& board, QWidget* parent) : QCustomPlot(parent), board_(board) {
    setObjectName(QStringLiteral("Chart1"));
    setBackground(Qt::white);
    setNoAntialiasingOnDrag(true);
    // Wide lines joined segment by segment: a 2-pixel curve of a million points repaints in milliseconds
    // instead of a tenth of a second, so panning stays smooth.
    setPlottingHint(QCP::phFastPolylines, true);
    setInteraction(QCP::iRangeDrag, true);
    axisRect()->setRangeDrag(Qt::Horizontal);
    axisRect()->setRangeZoom(Qt::Orientations());
    timeTicker_ = QSharedPointer<DayTimeTicker>::create();
    xAxis->setTicker(timeTicker_);
    yAxis->setTicker(QSharedPointer<ValueTicker>::create());
    plotLayout()->insertRow(0);
    title_ = new QCPTextElement(this, QString());
    title_->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
    title_->setMinimumSize(1, 0);  // long title lines are cut at the edge rather than squeezing the chart
    plotLayout()->addElement(0, 0, title_);
    addLayer(QStringLiteral("labels"), layer(QStringLiteral("main")), QCustomPlot::limAbove);
    new CurveLabelLayer(this, board_);
    ApplyFonts(width());
}

void ChartPlot::SetFontSize(float fontSize) {
    fontSize_ = fontSize;
    ApplyFonts(width());
    replot(rpQueuedReplot);
}

void ChartPlot::resizeEvent(QResizeEvent* event) {
    ApplyFonts(event->size().width());
    QCustomPlot::resizeEvent(event);
}

void ChartPlot::ApplyFonts(int chartWidth) {
    const int pixels = PixelSizeOf(ChartFontSize(fontSize_, chartWidth));
    QFont font = this->font();
    font.setPixelSize(pixels);
    xAxis->setTickLabelFont(font);
    yAxis->setTickLabelFont(font);
    title_->setFont(font);
}

void ChartPlot::SyncView() {
    const ChartView view = board_.View();
    QList<QCPGraph*> unused;
    for (int i = 0; i < graphCount(); ++i) unused.append(graph(i));
    for (const ChartView::Curve& curve : view.curves) {
        const auto* points = dynamic_cast<const QcpCurvePoints*>(curve.points);
        if (points == nullptr) continue;
        QCPGraph* shown = nullptr;
        for (QCPGraph* candidate : unused) {
            // A graph shares its curve's container, which lives as long as the graph does: a new curve
            // can never be mistaken for an old one.
            if (candidate->data() == points->Container()) shown = candidate;
        }
        if (shown != nullptr) {
            unused.removeOne(shown);
        } else {
            shown = addGraph();
            shown->setData(points->Container());
        }
        shown->setName(QString::fromStdString(curve.title));
        shown->setPen(QPen(QColor::fromRgb(curve.color), kCurvePenWidth));
    }
    for (QCPGraph* graph : unused) removeGraph(graph);
    xAxis->setRange(view.time.from, view.time.to);
    yAxis->setRange(view.valueMin, view.valueMax);
    timeTicker_->setDateTimeFormat(QtTimeFormat(view.timeFormat));
    title_->setText(TitleText(view.titleLines));
}

void ChartPlot::ShowView() {
    SyncView();
    replot(rpQueuedReplot);
}

void ChartPlot::Render(QCPPainter& painter, const QRectF& target, double dotsPerInch) {
    SyncView();
    const double scale = dotsPerInch / kScreenDotsPerInch;
    const int width = std::max(1, static_cast<int>(std::lround(target.width() / scale)));
    const int height = std::max(1, static_cast<int>(std::lround(target.height() / scale)));
    ApplyFonts(width);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    toPainter(&painter, width, height);
    painter.restore();
    ApplyFonts(this->width());
    replot(rpQueuedReplot);
}

}  // namespace trendscope::ui
