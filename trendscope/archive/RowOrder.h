#pragma once
// How two rows of the archive list compare in each column: 0 the device, 1 the start time, 2 the
// protocol text "group : device", 3 the detail. Texts compare byte by byte in code page 1251 with
// letter case; start times compare as date-times, and a start text that gives no valid date sorts
// before every valid one. Pure functions; any thread.

#include <optional>
#include <string>

#include "trendscope/reader/CProtocol.h"

namespace trendscope {

inline constexpr int kColumnDevice = 0;
inline constexpr int kColumnStart = 1;
inline constexpr int kColumnProtocol = 2;
inline constexpr int kColumnDetail = 3;

// The start text read as "%d.%d.%d / %d:%d:%d" (fields that are not there count as 0).
std::optional<double> StartTimeOf(std::string_view startText);

// "group : device", the text of the protocol column.
std::string ProtocolColumnText(const CProtocol& protocol);

struct RowKeys {
    std::string device;    // CP1251
    std::string protocol;  // CP1251
    std::string detail;    // CP1251
    std::optional<double> start;
};

RowKeys KeysOf(const CProtocol& protocol);

// -1, 0 or +1 in ascending order.
int CompareRows(const RowKeys& a, const RowKeys& b, int column);

}  // namespace trendscope
