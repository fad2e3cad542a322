#pragma once
// The value of a curve at a time: linear interpolation in the first pair of neighbouring points whose
// times enclose it; 0 when no pair does. Two neighbours at the same time give the first one's value.
// Pure functions; any thread.

#include <span>

#include "trendscope/reader/CRecord.h"

namespace trendscope {

// Linear search, for points in any order.
double ValueAt(std::span<const SeriesPoint> series, double x);

// The same result in logarithmic time for points whose times never decrease.
double ValueAtAscending(std::span<const SeriesPoint> series, double x);

bool TimesAscending(std::span<const SeriesPoint> series);

}  // namespace trendscope
