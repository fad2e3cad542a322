#pragma once
// The chart's title block made of the drawn protocols' header texts: one protocol gets a block of
// labelled lines, two or more get one numbered line each (at most maxTitleLines lines) and every
// curve its number for the label box. Pure function; any thread.

#include <string>
#include <vector>

#include "trendscope/reader/CProtocol.h"

namespace trendscope {

struct TitleBlock {
    std::vector<std::string> Lines;       // the title memo; the chart title adds one empty line
    std::vector<std::string> LabelTexts;  // per drawn protocol: its number, or empty with one protocol
};

// `drawn` in archive-list order.
TitleBlock BuildTitleBlock(const std::vector<const CProtocol*>& drawn, int valueColumn,
                           unsigned maxTitleLines);

}  // namespace trendscope
