#pragma once
// The header reader of the archive scan: the labelled header lines of a text protocol, or the first
// row of a workbook, become a CProtocol; a file without the group label (or a workbook without data
// rows) is rejected. Runs on the user-interface thread and ticks the pacer once per file.

#include <memory>
#include <string>

#include "trendscope/reader/CProtocol.h"
#include "trendscope/reader/YieldPacer.h"

namespace trendscope {

inline constexpr std::size_t kMaxHeaderLineLength = 9999;
inline constexpr int kDefaultSearchDeep = 1000;

// nullptr when the file is rejected. `searchDeep` lines at most are read in search of the header's end.
// Throws WorkbookError when a workbook cannot be opened or has no sheet named after the file.
std::unique_ptr<CProtocol> ReadProtocolHeader(const std::string& path, int searchDeep = kDefaultSearchDeep,
                                              YieldPacer* pacer = nullptr);

}  // namespace trendscope
