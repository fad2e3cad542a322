#pragma once
// The live trend graph in the main window's graph area: the picture of the selected device or group
// drawn into the area's off-screen image, one column per sample in physical pixels, then the legend,
// the set point line and the clock times of the strip under the area.
// User-interface thread.

#include <QFont>
#include <functional>
#include <optional>

#include "common/time/Clock.h"
#include "thermodesk/console/graph/TrendReading.h"
#include "thermodesk/ui/mainwindow/GraphArea.h"
#include "thermodesk/ui/mainwindow/TimeAxisStrip.h"

namespace thermodesk::ui {

class LiveGraphPainter final : public GraphPainter {
  public:
    // The selected zone's set point in °C, when known.
    using SetpointSource = std::function<std::optional<int>()>;

    // `labelFont`: the font of the status panel's labels. `axis` (may be null) gets the clock times.
    explicit LiveGraphPainter(QFont labelFont, SetpointSource setpoint = {}, TimeAxisStrip* axis = nullptr)
        : labelFont_(std::move(labelFont)), setpoint_(std::move(setpoint)), axis_(axis) {}
    void DrawGraph(QImage& image, const GraphSubject& subject) override;
    std::string ReadoutAt(int column) const override;

  private:
    QFont labelFont_;
    SetpointSource setpoint_;
    TimeAxisStrip* axis_;
    // The last drawing, for the readout under the mouse.
    graph::GraphPicture picture_;
    graph::TrendReading reading_;
    timekeeping::LocalDateTime drawnAt_;
};

}  // namespace thermodesk::ui
