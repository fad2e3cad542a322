/*
 * Places curve labels in three steps that the caller runs in turn: PlaceOne finds, for each curve,
 * the sample farthest from any other curve; SeparateCurveLabels pushes crowded labels right,
 * judging overlap through ToPixel; and PlaceLabelBox lays the frame around the text.
 */
#include "trendscope/chart/CurveLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trendscope {
namespace {

constexpr int kSamplesPerSpan = 20;
constexpr double kNoNeighbourGap = 10000;
constexpr int kOverlapPixels = 10;
constexpr double kCoveringGap = 20;
// Each move takes a label a thirtieth of the span further: more moves than this cannot be needed
// on any chart and would only mean a span too small for the time's precision.
constexpr int kMaxLabelMoves = 1000;

LabelPlacement PlaceOne(std::span<const CurvePoints* const> curves, std::size_t self, double a, double b) {
    const CurvePoints& curve = *curves[self];
    if (curve.Empty()) return {};
    const double w = b - a;
    const double first = curve.At(0).x;
    // Sampling starts 2 % into the span or at the curve's first point, whichever is later, and
    // ends at its last point or at b.
    const double start = std::max(a + 0.02 * w, first);
    const double end = std::min(curve.At(curve.Size() - 1).x, b);
    const double step = w / kSamplesPerSpan;
    double best = 0;
    LabelPlacement placement;
    double x = start;
    // Counting the samples keeps the loop finite even when the step vanishes next to x.
    for (int sample = 0; x < end && sample <= kSamplesPerSpan + 1; ++sample, x += step) {
        double nearest = kNoNeighbourGap;
        const double own = ValueAt(curve, x);
        for (std::size_t other = 0; other < curves.size(); ++other) {
            if (other != self) nearest = std::min(nearest, std::fabs(ValueAt(*curves[other], x) - own));
        }
        // Strictly greater keeps the earliest of equal gaps; with a single curve every gap is
        // 10000, so the first sample wins.
        if (nearest > best) {
            best = nearest;
            placement.LabelX = x;
        }
    }
    placement.LabelGap = best;
    // No sample beat zero, as when the curve ends before the start, so the label goes 2 % of the
    // span after the first point.
    if (best == 0) placement.LabelX = first + 0.02 * w;
    return placement;
}

}  // namespace

std::vector<LabelPlacement> PlaceCurveLabels(std::span<const CurvePoints* const> curves, double a, double b) {
    std::vector<LabelPlacement> placements;
    placements.reserve(curves.size());
    for (std::size_t i = 0; i < curves.size(); ++i) placements.push_back(PlaceOne(curves, i, a, b));
    return placements;
}

int TimePixels::ToPixel(double time) const {
    const double span = axisMax - axisMin;
    // An empty or reversed span, or an infinite or NaN time, maps to the left edge; the clamp
    // keeps lround within int range. Example: axis 0..1, width 500, left 40 and time 0.5 give 290.
    if (!(span > 0) || !std::isfinite(time)) return left;
    const double offset = std::clamp((time - axisMin) / span * width, -1e9, 1e9);
    return left + static_cast<int>(std::lround(offset));
}

void SeparateCurveLabels(std::span<LabelPlacement> labels, std::span<const double> lastTimes, double w,
                         const TimePixels& pixels) {
    auto overlaps = [&](std::size_t self) {
        const int at = pixels.ToPixel(labels[self].LabelX);
        for (std::size_t other = 0; other < labels.size(); ++other) {
            if (other != self && std::abs(pixels.ToPixel(labels[other].LabelX) - at) < kOverlapPixels &&
                labels[other].LabelGap < kCoveringGap) {
                return true;
            }
        }
        return false;
    };
    // The limit is shared by all labels, so a later label moves only while its curve reaches past
    // where earlier moves left off.
    double limit = 0;
    for (std::size_t i = 0; i < labels.size() && i < lastTimes.size(); ++i) {
        for (int moves = 0; moves < kMaxLabelMoves && overlaps(i) && lastTimes[i] > limit; ++moves) {
            limit = labels[i].LabelX + w / 30;
            labels[i].LabelX = limit;
        }
    }
}

LabelBox PlaceLabelBox(int x, int y, int textWidth, int textHeight) {
    const int textLeft = x + 2 - textWidth / 2;
    const int textTop = y - textHeight / 2;
    // Example: at (100, 50) with 20 × 10 text, the text starts at (92, 45) and the frame spans
    // 89..114 by 45..55.
    return {textLeft, textTop, textLeft - 3, textTop, textLeft + textWidth + 2, textTop + textHeight};
}

}  // namespace trendscope
