#pragma once
// The widths of the archive list's columns for the width its rows have: the swatch and the date keep
// theirs, "Протокол" and "Деталь" share the rest; when that would leave either narrower than a short
// detail, both keep that width and the list scrolls sideways. Pure function; any thread.

#include <array>

namespace trendscope {

inline constexpr int kSwatchColumnWidth = 20;
inline constexpr int kDateColumnWidth = 160;
inline constexpr int kNarrowestSharedColumn = 100;

std::array<int, 4> FitListColumns(int rowWidth);

}  // namespace trendscope
