/*
 * Picks a curve colour from the palette, given the colours already in use.
 */
#include "trendscope/chart/CurvePalette.h"

#include <algorithm>

namespace trendscope {

std::uint32_t NextCurveColor(std::span<const std::uint32_t> inUse) {
    for (const std::uint32_t color : kCurvePalette) {
        if (std::find(inUse.begin(), inUse.end(), color) == inUse.end()) return color;
    }
    // With all eight taken, the count of colours in use picks one, so eight in use gives black.
    return kCurvePalette[inUse.size() % kCurvePalette.size()];
}

}  // namespace trendscope
