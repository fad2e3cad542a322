#pragma once
// The automatic top of the value axis for the largest value m, with k = m × 1.2 and each bracketed
// result truncated toward zero before its multiplication:
//   m ≥ 500: (k × 0.01 + 1) × 100;  250 ≤ m < 500: (k × 0.02 + 1) × 50;  10 ≤ m < 250: (k × 0.1 + 1) × 10;
//   1 < m < 10: k + 1;  m < 1: m × 1.5;  m = 1: the axis keeps its maximum (nullopt).
// The products run in 80-bit long double with 1.2 as the nearest double (just below 1.2), so an exact
// multiple lands just below its step: 100 gives 120 and 1000 gives 1200. Pure function; any thread.

#include <optional>

namespace trendscope {

std::optional<double> NiceMaximum(double m);

}  // namespace trendscope
