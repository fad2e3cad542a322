#pragma once
// The labels of the time axis, chosen from the ticks shown: seconds when the ticks are less than a
// minute apart (or off whole minutes), the date only under the first label and where the day changes,
// the date alone for ticks a day or more apart at midnight, and in relative time hours that go on
// beyond 24. No two neighbouring labels read the same. Pure function; any thread.

#include <span>
#include <string>
#include <vector>

namespace trendscope {

// `ticks` in days, ascending: date-times (days since 30 December 1899) when `absolute`, else the time
// since the protocol's start. A label of two lines holds a "\n".
std::vector<std::string> TimeTickLabels(std::span<const double> ticks, bool absolute);

}  // namespace trendscope
