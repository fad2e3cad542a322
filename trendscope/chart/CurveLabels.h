#pragma once
// Where the numbered label boxes of the curves go when two or more protocols are drawn: each label
// sits where its curve is farthest from its nearest neighbour (20 samples over the visible span),
// labels that would cover each other are pushed right along the time axis, and the box is drawn
// around the text at the curve. Each curve is sampled by binary search, so the cost per paint does not
// grow with the number of points. Pure functions; any thread.

#include <span>
#include <vector>

#include "trendscope/reader/CurvePoints.h"

namespace trendscope {

struct LabelPlacement {
    double LabelX = 0;    // time
    double LabelGap = 0;  // value distance to the nearest other curve at LabelX
};

// One placement per curve, for the visible time span [a, b]. A curve without points gets 0 and 0.
std::vector<LabelPlacement> PlaceCurveLabels(std::span<const CurvePoints* const> curves, double a, double b);

// Time-axis pixel positions of the chart as drawn.
struct TimePixels {
    double axisMin = 0;
    double axisMax = 0;
    int left = 0;
    int width = 0;
    int ToPixel(double time) const;
};

// The overlap rule: in curve order, a label that lies within 10 pixels of another label whose gap is
// below 20 moves right by 1/30 of the visible span w while its curve goes on beyond the running limit.
// `lastTimes` holds each curve's last point time.
void SeparateCurveLabels(std::span<LabelPlacement> labels, std::span<const double> lastTimes, double w,
                         const TimePixels& pixels);

struct LabelBox {
    int textLeft;
    int textTop;
    int frameLeft;
    int frameTop;
    int frameRight;
    int frameBottom;
};

// The box of a label whose text is textWidth × textHeight pixels, drawn at the curve point (x, y).
LabelBox PlaceLabelBox(int x, int y, int textWidth, int textHeight);

}  // namespace trendscope
