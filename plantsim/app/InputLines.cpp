/*
 * Feed collects bytes into partial_ across calls and emits a Line at each newline. Once partial_
 * grows past kMaxLine it is discarded, and skipping_ drops bytes up to the next newline, which
 * yields one empty Line marked tooLong.
 */
#include "plantsim/app/InputLines.h"

namespace plantsim {

std::vector<InputLines::Line> InputLines::Feed(std::string_view bytes) {
    std::vector<Line> lines;
    for (const char c : bytes) {
        if (c == '\n') {
            if (skipping_) {
                lines.push_back({{}, true});
            } else {
                // Drops one trailing carriage return, so CRLF input gives the same text as LF
                // input.
                if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
                lines.push_back({partial_, false});
            }
            partial_.clear();
            skipping_ = false;
        } else if (!skipping_) {
            partial_.push_back(c);
            if (partial_.size() > kMaxLine) {
                partial_.clear();
                skipping_ = true;
            }
        }
    }
    return lines;
}

}  // namespace plantsim
