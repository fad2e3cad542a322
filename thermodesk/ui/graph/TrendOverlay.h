#pragma once
// Draws what makes the trend readable over the finished picture, leaving its pixels otherwise as they
// are: the legend under the top-left label and the set point as a dashed line.
// User-interface thread (fonts).

#include <QImage>

#include "thermodesk/console/graph/TrendReading.h"
#include "thermodesk/ui/graph/GraphImage.h"

namespace thermodesk::ui {

void DrawTrendOverlay(QImage& image, const graph::TrendReading& reading, const GraphStyle& style);

}  // namespace thermodesk::ui
