#pragma once
// The archive list's filter by part (detail) and operation masks. An empty mask counts as a match,
// so with "ИЛИ" (FilterAnd false) a single filled mask filters nothing. Plain data; any thread.

#include <string>

#include "trendscope/reader/CProtocol.h"

namespace trendscope {

struct ArchiveFilter {
    std::string DetailFilter;
    std::string OperationFilter;
    bool FilterAnd = true;

    bool Passes(const CProtocol& protocol) const;
};

}  // namespace trendscope
