/*
 * Draws the live trend for GraphArea. It asks SelectedGraph for the picture at the image's
 * physical size and renders it. It then works out the reading (set point row, legend, time ticks)
 * for the device or group and paints that as an overlay. The picture, reading and drawing time are
 * kept so ReadoutAt can answer for any column until the next drawing.
 */
#include "thermodesk/ui/graph/LiveGraphPainter.h"

#include <QApplication>

#include "common/time/Clock.h"
#include "thermodesk/ui/graph/GraphImage.h"
#include "thermodesk/ui/graph/TrendOverlay.h"

namespace thermodesk::ui {

void LiveGraphPainter::DrawGraph(QImage& image, const GraphSubject& subject) {
    auto picture = graph::SelectedGraph(subject.device.get(), subject.group.get(), image.width(),
                                        image.height(), subject.back);
    // Without a picture, the image and the kept picture, reading and time stay as they were after
    // the last drawing.
    if (!picture) return;
    const GraphStyle style{QApplication::palette().color(QPalette::Button), labelFont_,
                           image.devicePixelRatio()};
    ui::DrawGraph(image, *picture, style);

    drawnAt_ = timekeeping::SystemWall().Now();
    // A device takes precedence and the group path runs only when there is none, so one of the two
    // must be set. Without a set point source, no set point is passed.
    reading_ = subject.device
                   ? graph::DeviceReading(*subject.device, *picture, setpoint_ ? setpoint_() : std::nullopt,
                                          drawnAt_, subject.back)
                   : graph::GroupReading(*subject.group, *picture, drawnAt_, subject.back);
    DrawTrendOverlay(image, reading_, style);
    // The strip gets the ticks with the pixel ratio, since the reading's columns are physical
    // pixels.
    if (axis_) axis_->SetTicks(reading_.ticks, style.pixelRatio);
    picture_ = std::move(*picture);
}

std::string LiveGraphPainter::ReadoutAt(int column) const {
    return graph::ReadoutAt(picture_, reading_, column, drawnAt_);
}

}  // namespace thermodesk::ui
