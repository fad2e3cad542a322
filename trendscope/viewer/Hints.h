#pragma once
// A control's hint: the part before "|" is its tooltip, the part after it goes to the status bar (a hint
// without "|" serves as both). Pure function; any thread.

#include <string>
#include <string_view>

namespace trendscope {

struct HintParts {
    std::string tooltip;
    std::string status;
};

HintParts SplitHint(std::string_view hint);

}  // namespace trendscope
