#pragma once
// The chart on the page sheet (Chart1): one graph per drawn protocol sharing the protocol's points, the
// time axis in the protocols' date-times with the page of the board, the value axis, the title block
// and, after every paint, the numbered label boxes of the curves. The same drawing goes to the screen,
// a printer page, a PDF page or an image. User-interface thread only.

#include <qcustomplot.h>

#include <optional>
#include <string>
#include <vector>

#include "trendscope/chart/ChartBoard.h"

namespace trendscope::ui {

class DayTimeTicker;
class EmptyHintLayer;
class ReadoutLayer;
class TitleSwatchLayer;

class ChartPlot final : public QCustomPlot {
    Q_OBJECT
  public:
    explicit ChartPlot(ChartBoard& board, QWidget* parent = nullptr);

    // Takes the board's view (curves, axes and page, time format, title) and paints it.
    void ShowView();
    // The base font size of the title and the axis labels; the chart scales it to its width.
    void SetFontSize(float fontSize);
    // Draws the chart with the board's current page into `target` (device units of the painter's
    // device, which has `dotsPerInch`), laid out as a chart of that size on the screen would be.
    void Render(QCPPainter& painter, const QRectF& target, double dotsPerInch);

    // The cursor readout's time (under the mouse, or pinned by a click); nothing when hidden.
    std::optional<double> ReadoutTime() const;
    bool ReadoutPinned() const { return pinned_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void SyncView();
    void ApplyFonts(int chartWidth);
    // The title block's lines wrapped to the title's width for a chart that wide.
    void WrapTitle(int chartWidth);
    std::optional<double> TimeAt(const QPoint& at) const;
    void ShowReadout(std::optional<double> time);

    ChartBoard& board_;
    float fontSize_ = 12;
    QCPTextElement* title_ = nullptr;
    std::vector<std::string> titleLines_;
    std::vector<std::optional<std::uint32_t>> titleColors_;
    TitleSwatchLayer* swatches_ = nullptr;
    QSharedPointer<DayTimeTicker> timeTicker_;
    EmptyHintLayer* emptyHint_ = nullptr;
    ReadoutLayer* readout_ = nullptr;
    bool pinned_ = false;
    QPoint pressedAt_;
};

// The pixel size of a font of `points` points on a 96-dot-per-inch screen (at least 1).
int PixelSizeOf(int points);

}  // namespace trendscope::ui
