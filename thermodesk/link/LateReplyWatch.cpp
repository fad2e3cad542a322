/*
 * Shifts one bit per read, setting the newest bit when bytes are waiting after a read that timed
 * out.
 */
#include "thermodesk/link/LateReplyWatch.h"

namespace thermodesk {

void LateReplyWatch::ReadEnded(bool timedOut) {
    late_ <<= 1;
    lastReadTimedOut_ = timedOut;
}

void LateReplyWatch::InputBeforeRequest(std::size_t waiting) {
    if (waiting > 0 && lastReadTimedOut_) late_.set(0);
}

}  // namespace thermodesk
