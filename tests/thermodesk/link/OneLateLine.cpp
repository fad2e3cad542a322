/*
 * Delays each plant reply by one request. Write sends the request, releases the reply held since
 * the previous write into the readable input, and holds back the new reply. Read serves only
 * released bytes.
 */
#include "tests/thermodesk/link/OneLateLine.h"

#include <algorithm>

namespace pass_testing {

serial::IoResult OneLateLine::Write(std::span<const std::uint8_t> bytes) {
    const serial::IoResult written = inner_.Write(bytes);
    // The held reply is released only now, after any purge that came before this write.
    input_.insert(input_.end(), underway_.begin(), underway_.end());
    underway_.assign(300, 0);
    const serial::IoResult reply = inner_.Read(underway_);
    underway_.resize(reply.count);
    return written;
}

serial::IoResult OneLateLine::Read(std::span<std::uint8_t> buffer) {
    const std::size_t count = std::min(buffer.size(), input_.size());
    std::copy_n(input_.begin(), count, buffer.begin());
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(count));
    return {count == buffer.size() ? serial::IoStatus::Ok : serial::IoStatus::TimedOut, count, {}};
}

}  // namespace pass_testing
