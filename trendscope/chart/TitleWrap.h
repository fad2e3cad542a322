#pragma once
// The title block's lines wrapped to the width the title has (the chart width minus 40 pixels): a
// line too wide breaks at its last blank that fits, a word wider than the whole width breaks between
// characters; no text is ever cut. Pure function of a text measure; any thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trendscope {

// The pixel width of a UTF-8 text in the title's font.
using TextWidth = std::function<double(std::string_view)>;

// The title's width for a chart `chartWidth` pixels wide (at least one pixel).
int TitleWidth(int chartWidth);

std::vector<std::string> WrapTitleLines(const std::vector<std::string>& lines, double width,
                                        const TextWidth& measure);

}  // namespace trendscope
