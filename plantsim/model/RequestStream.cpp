#include "plantsim/model/RequestStream.h"

#include "common/frame/LinkFrame.h"

namespace plantsim {

bool IsRequestFrame(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < frame::kOverhead) return false;
    if ((bytes[0] & frame::kReplyBit) != 0) return false;
    if (bytes[1] + frame::kOverhead != bytes.size()) return false;
    if (bytes.back() != frame::kEndMark) return false;
    return frame::FrameCrc8(bytes.data(), bytes.size() - 1) == 0;
}

void RequestStream::Feed(std::span<const std::uint8_t> bytes, std::vector<Frame>& frames) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    std::size_t start = 0;
    for (;;) {
        const std::span<const std::uint8_t> rest = std::span(pending_).subspan(start);
        if (rest.empty()) break;
        // A byte with bit 7 set cannot begin a request (it may be an end mark or a reply's address).
        if ((rest[0] & frame::kReplyBit) != 0) {
            ++start;
            continue;
        }
        if (rest.size() >= 2 && rest.size() >= rest[1] + frame::kOverhead) {
            const auto candidate = rest.first(rest[1] + frame::kOverhead);
            if (IsRequestFrame(candidate)) {
                frames.emplace_back(candidate.begin(), candidate.end());
                start += candidate.size();
            } else {
                ++start;
            }
            continue;
        }
        // The frame begun here is not complete yet. A noise byte whose "length" asks for more than is
        // coming must not hold up a complete request right behind it.
        const std::size_t ahead = WholeRequestsAhead(rest);
        if (ahead == 0) break;
        start += ahead;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start));
}

std::size_t RequestStream::WholeRequestsAhead(std::span<const std::uint8_t> bytes) {
    const auto wholeRequests = [](std::span<const std::uint8_t> rest) {
        while (!rest.empty()) {
            if (rest.size() < 2 || rest[1] + frame::kOverhead > rest.size()) return false;
            const std::size_t length = rest[1] + frame::kOverhead;
            if (!IsRequestFrame(rest.first(length))) return false;
            rest = rest.subspan(length);
        }
        return true;
    };
    for (std::size_t offset = 1; offset + frame::kOverhead <= bytes.size(); ++offset) {
        if (wholeRequests(bytes.subspan(offset))) return offset;
    }
    return 0;
}

}  // namespace plantsim
