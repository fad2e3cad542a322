#pragma once
// The window's colours and fonts. Colours are given as the programs store them (0x00BBGGRR). The
// system's user-interface font at 8 pt stands in for the original Tahoma.
// Threads: the user-interface thread.

#include <QColor>
#include <QFont>
#include <cstdint>

namespace thermodesk::look {

inline constexpr std::int32_t kCaptionGrey = 4210752;  // captions, header rows, graph labels
inline constexpr std::int32_t kDarkBlue = 11534336;    // values, grid data, combo texts
inline constexpr std::int32_t kDarkRed = 192;          // temperature, error code, alert line
inline constexpr std::int32_t kGridText = 2105376;

QColor FromBgr(std::int32_t bgr);
// The window's font: the system's UI font at `points` (8 for panels and grids).
QFont UiFont(int points = 8);

}  // namespace thermodesk::look
