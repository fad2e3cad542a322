#include "trendscope/ui/ChartPlot.h"

#include <QFontMetrics>

#include <cmath>
#include <optional>
#include <utility>

#include "trendscope/chart/CursorReadout.h"
#include "trendscope/chart/PixelColumns.h"
#include "trendscope/chart/TimeLabels.h"
#include "trendscope/chart/TitleWrap.h"
#include "trendscope/print/SheetLayout.h"
#include "trendscope/ui/QcpCurvePoints.h"

namespace trendscope::ui {
namespace {

constexpr double kScreenDotsPerInch = 96;
constexpr int kCurvePenWidth = 2;
constexpr int kLabelFontPixels = 11;

}  // namespace

// The protocols' date-times are days since 30 December 1899; the date-time ticker counts seconds
// since 1970. Both are read as UTC, so wall-clock times are shown exactly as the protocol holds them.
class DayTimeTicker final : public QCPAxisTickerDateTime {
  public:
    DayTimeTicker() { setDateTimeSpec(Qt::UTC); }
    // Date-times, or the time since the start (hours beyond 24).
    void SetAbsolute(bool absolute) { absolute_ = absolute; }

  protected:
    double getTickStep(const QCPRange& range) override {
        return QCPAxisTickerDateTime::getTickStep(InSeconds(range)) / kSecondsPerDay;
    }
    int getSubTickCount(double tickStep) override {
        return QCPAxisTickerDateTime::getSubTickCount(tickStep * kSecondsPerDay);
    }
    QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale&, QChar, int) override {
        QVector<QString> labels;
        for (const std::string& label : TimeTickLabels(std::span(ticks.constData(), ticks.size()), absolute_))
            labels.append(QString::fromStdString(label));
        return labels;
    }
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override {
        QVector<double> ticks =
            QCPAxisTickerDateTime::createTickVector(tickStep * kSecondsPerDay, InSeconds(range));
        for (double& tick : ticks) tick = tick / kSecondsPerDay + kUnixEpochDay;
        return ticks;
    }

  private:
    bool absolute_ = true;
    static constexpr double kSecondsPerDay = 86400;
    static constexpr double kUnixEpochDay = 25569;  // 1 January 1970 in days since 30 December 1899
    static double Seconds(double days) { return (days - kUnixEpochDay) * kSecondsPerDay; }
    static QCPRange InSeconds(const QCPRange& range) {
        return QCPRange(Seconds(range.lower), Seconds(range.upper));
    }
};

namespace {

// The value axis shows four minor ticks between its labels.
class ValueTicker final : public QCPAxisTicker {
  protected:
    int getSubTickCount(double) override { return 4; }
};

// The numbered boxes on the curves, drawn after the curves on every paint.
class CurveLabelLayer final : public QCPLayerable {
  public:
    CurveLabelLayer(QCustomPlot* plot, ChartBoard& board)
        : QCPLayerable(plot, QStringLiteral("labels")), board_(board) {}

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
            const QRect frame(box.frameLeft, box.frameTop, box.frameRight - box.frameLeft,
                              box.frameBottom - box.frameTop);
            painter->fillRect(frame, Qt::white);
            painter->setPen(QColor::fromRgb(label.frameColor));
            painter->drawRect(frame.adjusted(0, 0, -1, -1));
            painter->setPen(Qt::black);
            painter->drawText(
                QRect(box.textLeft, box.textTop, metrics.horizontalAdvance(text), metrics.height()),
                Qt::AlignLeft | Qt::AlignTop, text);
        }
    }

  private:
    ChartBoard& board_;
};

// A curve drawn from what its pixel columns can show (see PixelColumns.h): the cost of a paint
// follows the width of the picture, and the picture stays the one the whole curve would give.
class ReducedGraph final : public QCPGraph {
  public:
    ReducedGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {
        setAdaptiveSampling(false);
    }

  protected:
    void draw(QCPPainter* painter) override {
        // Printer and PDF painters are scaled: the columns are the device's pixels.
        deviceScale_ = painter->transform().m11();
        deviceOffset_ = painter->transform().dx();
        QCPGraph::draw(painter);
    }
    void getOptimizedLineData(QVector<QCPGraphData>* lineData,
                              const QCPGraphDataContainer::const_iterator& begin,
                              const QCPGraphDataContainer::const_iterator& end) const override {
        const QCPAxis* time = keyAxis();
        const double from = time->range().lower, to = time->range().upper;
        // Columns split where the raster engine's pixel choice changes: half a pixel off the grid.
        const double left = time->coordToPixel(from) * deviceScale_ + deviceOffset_ + 0.5;
        const double right = time->coordToPixel(to) * deviceScale_ + deviceOffset_ + 0.5;
        // A repaint of an unchanged view (another curve's colour, a label, the window uncovered) reuses
        // the reduction; new, shifted or other points and any other view make a new one.
        const ReducedKey key{&*begin, end - begin, begin->key, (end - 1)->key, from, to, left, right};
        if (!(key == reducedKey_)) {
            reduced_.clear();
            ReduceToColumns(
                begin, end, ColumnScale(from, to, left, right - left),
                [](const QCPGraphData& p) { return p.key; }, [](const QCPGraphData& p) { return p.value; },
                [this](const QCPGraphData& p) { reduced_.append(p); });
            reducedKey_ = key;
        }
        *lineData = reduced_;
    }

    // The raster engine strokes a wide polyline as one outline whose cost grows with every crossing of
    // its segments; stroke by stroke it costs their length, and the column strokes go up each column
    // once. Vector output keeps the joined polyline.
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override {
        if (painter->pen().style() == Qt::NoPen || painter->pen().color().alpha() == 0 || lines.size() < 2)
            return;
        applyDefaultAntialiasingHint(painter);
        // A dash pattern runs along the whole line only when it is one polyline (a thin pen strokes it fast).
        if (painter->modes().testFlag(QCPPainter::pmVectorized) || painter->pen().style() != Qt::SolidLine) {
            painter->drawPolyline(lines.constData(), static_cast<int>(lines.size()));
            return;
        }
        std::vector<SeriesPoint> points;
        points.reserve(static_cast<std::size_t>(lines.size()));
        for (const QPointF& point : lines) points.push_back({point.x(), point.y()});
        QVector<QLineF> segments;
        for (const PixelStroke& stroke : ColumnStrokes(points, {deviceOffset_ + 0.5, deviceScale_}))
            segments.append(QLineF(stroke.from.x, stroke.from.y, stroke.to.x, stroke.to.y));
        painter->drawLines(segments);
    }

  private:
    struct ReducedKey {
        const QCPGraphData* first = nullptr;
        qsizetype count = 0;
        double firstTime = 0, lastTime = 0, from = 0, to = 0, left = 0, right = 0;
        bool operator==(const ReducedKey&) const = default;
    };

    double deviceScale_ = 1;
    double deviceOffset_ = 0;
    mutable ReducedKey reducedKey_;
    mutable QVector<QCPGraphData> reduced_;
};

}  // namespace

// The cursor readout: a dashed line at the time under the mouse (or the pinned time) and a box with that
// time and every curve's value there, in the curve's colour.
class ReadoutLayer final : public QCPLayerable {
  public:
    ReadoutLayer(QCustomPlot* plot, ChartBoard& board)
        : QCPLayerable(plot, QStringLiteral("readout")), board_(board) {}
    std::optional<double> time;

  protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    QRect clipRect() const override { return mParentPlot->axisRect()->rect(); }
    void draw(QCPPainter* painter) override {
        if (!time) return;
        const std::vector<ReadoutLine> lines = CursorReadout(board_.View(), *time);
        if (lines.empty()) return;
        const QRect area = mParentPlot->axisRect()->rect();
        const int x = static_cast<int>(std::lround(mParentPlot->xAxis->coordToPixel(*time)));
        painter->setPen(QPen(QColor(0x40, 0x40, 0x40), 1, Qt::DashLine));
        painter->drawLine(QLineF(x, area.top(), x, area.bottom()));
        QFont font = mParentPlot->xAxis->tickLabelFont();
        const QFontMetrics metrics(font);
        int width = 0;
        for (const ReadoutLine& line : lines)
            width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(line.text)));
        const int height = metrics.height() * static_cast<int>(lines.size());
        // Beside the line, on the side with room.
        const int left = x + 8 + width + 8 < area.right() ? x + 8 : x - 8 - width - 8;
        const QRect box(left, area.top() + 8, width + 8, height + 6);
        painter->fillRect(box, QColor(255, 255, 255, 230));
        painter->setPen(QColor(0x80, 0x80, 0x80));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->setFont(font);
        int y = box.top() + 3;
        for (const ReadoutLine& line : lines) {
            painter->setPen(QColor::fromRgb(line.color));
            painter->drawText(QRect(box.left() + 4, y, width, metrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(line.text));
            y += metrics.height();
        }
    }

  private:
    ChartBoard& board_;
};

// The colour swatches before the title lines of the curves.
class TitleSwatchLayer final : public QCPLayerable {
  public:
    TitleSwatchLayer(QCustomPlot* plot, QCPTextElement* title)
        : QCPLayerable(plot, QStringLiteral("labels")), title_(title) {}
    std::vector<std::pair<int, std::uint32_t>> swatches;  // wrapped row, colour
    int rows = 0;

  protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    QRect clipRect() const override { return mParentPlot->viewport(); }
    void draw(QCPPainter* painter) override {
        if (swatches.empty() || rows == 0) return;
        const QFontMetricsF metrics(title_->font());
        const QRectF text =
            metrics.boundingRect(title_->rect(), Qt::AlignLeft | Qt::AlignVCenter, title_->text());
        const double row = text.height() / rows;
        const double side = std::max(4.0, std::round(metrics.ascent() * 0.8));
        for (const auto& [at, color] : swatches) {
            const QRectF box(text.left() + 1, text.top() + at * row + (row - side) / 2, side, side);
            painter->fillRect(box, QColor::fromRgb(color));
            painter->setPen(Qt::black);
            painter->drawRect(box);
        }
    }

  private:
    QCPTextElement* title_;
};

// "Дважды щёлкните протокол в списке" in the middle of an empty chart.
class EmptyHintLayer final : public QCPLayerable {
  public:
    explicit EmptyHintLayer(QCustomPlot* plot) : QCPLayerable(plot, QStringLiteral("labels")) {}
    void SetText(const QString& text) { text_ = text; }

  protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(true); }
    void draw(QCPPainter* painter) override {
        if (text_.isEmpty()) return;
        painter->setPen(QColor(0x60, 0x60, 0x60));
        painter->setFont(mParentPlot->xAxis->tickLabelFont());
        painter->drawText(mParentPlot->axisRect()->rect(), Qt::AlignCenter | Qt::TextWordWrap, text_);
    }

  private:
    QString text_;
};

namespace {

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
    title_->setMinimumSize(1, 0);  // the lines are wrapped to the chart's width, which they never widen
    plotLayout()->addElement(0, 0, title_);
    addLayer(QStringLiteral("second"), layer(QStringLiteral("main")), QCustomPlot::limBelow);
    addLayer(QStringLiteral("labels"), layer(QStringLiteral("main")), QCustomPlot::limAbove);
    new CurveLabelLayer(this, board_);
    // Its own buffer: moving the mouse repaints the readout, never the curves.
    addLayer(QStringLiteral("readout"), layer(QStringLiteral("labels")), QCustomPlot::limAbove);
    layer(QStringLiteral("readout"))->setMode(QCPLayer::lmBuffered);
    readout_ = new ReadoutLayer(this, board_);
    setMouseTracking(true);
    emptyHint_ = new EmptyHintLayer(this);
    swatches_ = new TitleSwatchLayer(this, title_);
    ApplyFonts(width());
}

void ChartPlot::SetFontSize(float fontSize) {
    fontSize_ = fontSize;
    ApplyFonts(width());
    replot(rpQueuedReplot);
}

void ChartPlot::ShowReadout(std::optional<double> time) {
    readout_->time = time;
    layer(QStringLiteral("readout"))->replot();
}

std::optional<double> ChartPlot::ReadoutTime() const {
    return readout_->time;
}

std::optional<double> ChartPlot::TimeAt(const QPoint& at) const {
    if (board_.View().curves.empty() || !axisRect()->rect().contains(at)) return std::nullopt;
    return xAxis->pixelToCoord(at.x());
}

void ChartPlot::mouseMoveEvent(QMouseEvent* event) {
    QCustomPlot::mouseMoveEvent(event);
    if (!pinned_) ShowReadout(TimeAt(event->pos()));
}

void ChartPlot::mousePressEvent(QMouseEvent* event) {
    pressedAt_ = event->pos();
    QCustomPlot::mousePressEvent(event);
}

void ChartPlot::mouseReleaseEvent(QMouseEvent* event) {
    QCustomPlot::mouseReleaseEvent(event);
    // A click (no drag) pins the readout at its time, or lets a pinned one follow the mouse again.
    if (event->button() != Qt::LeftButton || (event->pos() - pressedAt_).manhattanLength() > 3) return;
    pinned_ = !pinned_ && TimeAt(event->pos()).has_value();
    ShowReadout(TimeAt(event->pos()));
}

void ChartPlot::leaveEvent(QEvent* event) {
    QCustomPlot::leaveEvent(event);
    if (!pinned_) ShowReadout(std::nullopt);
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
    xAxis->setLabelFont(font);
    yAxis->setLabelFont(font);
    title_->setFont(font);
    WrapTitle(chartWidth);
}

void ChartPlot::WrapTitle(int chartWidth) {
    const QFontMetricsF metrics(title_->font());
    const auto measure = [&metrics](std::string_view text) {
        return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    };
    // With swatches every line moves right by the room one takes.
    bool colored = false;
    for (const auto& color : titleColors_) colored = colored || color.has_value();
    const std::string indent = colored ? "      " : "";
    std::vector<std::string> lines;
    swatches_->swatches.clear();
    for (std::size_t i = 0; i < titleLines_.size(); ++i) {
        if (i < titleColors_.size() && titleColors_[i])
            swatches_->swatches.emplace_back(static_cast<int>(lines.size()), *titleColors_[i]);
        for (const std::string& line :
             WrapTitleLines({titleLines_[i]}, TitleWidth(chartWidth) - measure(indent), measure))
            lines.push_back(line.empty() ? line : indent + line);
    }
    swatches_->rows = static_cast<int>(lines.size());
    title_->setText(TitleText(lines));
}

void ChartPlot::SyncView() {
    const ChartView view = board_.View();
    QList<QCPGraph*> unused;
    for (int i = 0; i < graphCount(); ++i) unused.append(graph(i));
    std::vector<std::pair<const ChartView::Curve*, bool>> shownCurves;  // curve, dashed
    for (const ChartView::Curve& curve : view.secondCurves) shownCurves.emplace_back(&curve, true);
    for (const ChartView::Curve& curve : view.curves) shownCurves.emplace_back(&curve, false);
    for (const auto& [shownCurve, dashed] : shownCurves) {
        const ChartView::Curve& curve = *shownCurve;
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
            shown = new ReducedGraph(xAxis, yAxis);
            shown->setData(points->Container());
            if (dashed) shown->setLayer(QStringLiteral("second"));  // under every curve
        }
        shown->setName(QString::fromStdString(curve.title));
        // Square caps: a round one costs the raster engine a curve at each of the thousands of stroke ends.
        shown->setPen(dashed ? QPen(QColor::fromRgb(curve.color), 1, Qt::DashLine)
                             : QPen(QColor::fromRgb(curve.color), kCurvePenWidth, Qt::SolidLine,
                                    Qt::SquareCap, Qt::BevelJoin));
    }
    for (QCPGraph* graph : unused) removeGraph(graph);
    xAxis->setRange(view.time.from, view.time.to);
    yAxis->setRange(view.valueMin, view.valueMax);
    timeTicker_->SetAbsolute(view.timeFormat == kAbsoluteTimeFormat);
    const bool empty = view.curves.empty();
    for (QCPAxis* axis : {xAxis, yAxis}) {
        axis->setVisible(!empty);
        axis->grid()->setVisible(!empty);
    }
    emptyHint_->SetText(QString::fromStdString(view.emptyHint));
    xAxis->setLabel(QString::fromStdString(view.timeTitle));
    yAxis->setLabel(QString::fromStdString(view.valueTitle));
    titleLines_ = view.titleLines;
    titleColors_ = view.titleColors;
    WrapTitle(width());
}

void ChartPlot::ShowView() {
    SyncView();
    replot(rpQueuedReplot);
}

void ChartPlot::Render(QCPPainter& painter, const QRectF& target, double dotsPerInch) {
    SyncView();
    // Paper and pictures show the chart, not the mouse.
    const std::optional<double> readout = std::exchange(readout_->time, std::nullopt);
    const double scale = dotsPerInch / kScreenDotsPerInch;
    const int width = std::max(1, static_cast<int>(std::lround(target.width() / scale)));
    const int height = std::max(1, static_cast<int>(std::lround(target.height() / scale)));
    ApplyFonts(width);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    toPainter(&painter, width, height);
    painter.restore();
    readout_->time = readout;
    ApplyFonts(this->width());
    replot(rpQueuedReplot);
}

}  // namespace trendscope::ui
