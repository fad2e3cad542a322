/*
 * Splits a row width into four list column widths.
 */
#include "trendscope/viewer/ListColumns.h"

#include <algorithm>

namespace trendscope {

std::array<int, 4> FitListColumns(int rowWidth) {
    const int rest = std::max(0, rowWidth - kSwatchColumnWidth - kDateColumnWidth);
    const int protocol = std::max(kNarrowestSharedColumn, rest / 2);
    // With an odd rest, the second shared column gets the extra pixel: 421 splits into 210 and
    // 211. With a row of 300, the rest of 120 falls back to 100 and 100.
    const int detail = std::max(kNarrowestSharedColumn, rest - rest / 2);
    return {kSwatchColumnWidth, kDateColumnWidth, protocol, detail};
}

}  // namespace trendscope
