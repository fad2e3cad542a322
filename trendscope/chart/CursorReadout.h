#pragma once
// The cursor readout: at the time under the mouse, the time and the value of every drawn curve, as the
// lines of a small box ("14:32:10 05.03.13", then "1: 512.3" per curve, or the series name while only
// one curve is drawn). Pure function; any thread.

#include <string>
#include <vector>

#include "trendscope/chart/ChartBoard.h"

namespace trendscope {

struct ReadoutLine {
    std::string text;
    std::uint32_t color;  // the curve's colour; black for the time line
};

// Curves that do not reach `time` show "—".
std::vector<ReadoutLine> CursorReadout(const ChartView& view, double time);

}  // namespace trendscope
