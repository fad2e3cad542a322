#pragma once
// The strip under the graph area: the clock time of every dark vertical line, centred under it.
// Threads: the user-interface thread.

#include <QWidget>
#include <vector>

#include "thermodesk/console/graph/TrendReading.h"

namespace thermodesk {

class TimeAxisStrip final : public QWidget {
    Q_OBJECT

  public:
    explicit TimeAxisStrip(QWidget* parent = nullptr);

    // Columns in the graph image's physical pixels, `pixelRatio` per logical pixel.
    void SetTicks(std::vector<graph::TimeTick> ticks, qreal pixelRatio);
    const std::vector<graph::TimeTick>& Ticks() const { return ticks_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<graph::TimeTick> ticks_;
    qreal pixelRatio_ = 1.0;
};

}  // namespace thermodesk
