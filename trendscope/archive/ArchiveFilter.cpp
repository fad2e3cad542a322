/*
 * Decides whether a protocol stays in the archive list by matching its detail and operation
 * against the two masks, joined by AND or OR.
 */
#include "trendscope/archive/ArchiveFilter.h"

#include "trendscope/archive/MatchMask.h"

namespace trendscope {

bool ArchiveFilter::Passes(const CProtocol& protocol) const {
    const bool detail = DetailFilter.empty() || MatchMask(protocol.Detail, DetailFilter);
    const bool operation = OperationFilter.empty() || MatchMask(protocol.Operation, OperationFilter);
    return FilterAnd ? detail && operation : detail || operation;
}

}  // namespace trendscope
