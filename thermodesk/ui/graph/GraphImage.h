#pragma once
// Draws a worked-out graph picture into an off-screen image, pixel for pixel: one column per sample,
// the grid dots and vertical lines, the four labels, each curve point with its lighter edges over them.
// Needs QtGui only. User-interface thread (fonts).

#include <QColor>
#include <QFont>
#include <QImage>

#include "thermodesk/console/graph/GraphPicture.h"

namespace thermodesk::ui {

struct GraphStyle {
    QColor buttonFace;       // the background while nothing qualifies
    QFont font;              // the labels' font, in logical size
    qreal pixelRatio = 1.0;  // physical pixels per logical pixel: the label offsets and font scale with it
};

// The image becomes picture.width x picture.height physical pixels (kept when it already has that size).
void DrawGraph(QImage& image, const graph::GraphPicture& picture, const GraphStyle& style);

}  // namespace thermodesk::ui
