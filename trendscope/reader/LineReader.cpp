/*
 * Reads a regular file through one buffer allocated on the first Refill and sized to what is left
 * of the file, between 4 KiB and 256 KiB. Next returns a view straight into the buffer when a
 * whole line with its LF is there. A line crossing the buffer's end is gathered in carry_, whose
 * tail beyond the kept bytes is only counted. Finish strips the CR and cuts at a NUL and at
 * maxLength_. offset_ grows by each line's full byte count, so it stays a real file position for
 * Seek on a later reader.
 */
#include "trendscope/reader/LineReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trendscope {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr std::size_t kSmallestBuffer = 4 * 1024;

}  // namespace

BoundedLineReader::BoundedLineReader(const std::filesystem::path& path, std::size_t maxLength)
    : maxLength_(maxLength) {
    // O_NONBLOCK keeps open() of a FIFO from waiting for a writer; such files are refused below anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // fd_ stays -1, so IsOpen is false and Next always returns false.
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    identity_ = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    // The size at opening only; bytes written later are still read by Next.
    size_ = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
}

BoundedLineReader::~BoundedLineReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool BoundedLineReader::Seek(std::uint64_t offset) {
    // Once Refill has allocated the buffer, reading has begun and positioning is refused.
    if (fd_ < 0 || buffer_ || offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return false;
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    offset_ = offset;
    return true;
}

bool BoundedLineReader::Refill() {
    if (!buffer_) {
        // A small file, or the few rows added since the last read, need no large buffer: the header
        // scan opens thousands of files, and a followed protocol is looked at every second.
        const std::uint64_t rest = size_ > offset_ ? size_ - offset_ : 0;
        // A 100-byte rest still gets 4 KiB, and a 10 MiB file gets 256 KiB.
        capacity_ =
            static_cast<std::size_t>(std::clamp<std::uint64_t>(rest + 1, kSmallestBuffer, kBufferSize));
        buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
    }
    begin_ = end_ = 0;
    while (!atEnd_) {
        const ssize_t n = ::read(fd_, buffer_.get(), capacity_);
        if (n > 0) {
            end_ = static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        // End of file, or any read error other than EINTR, ends reading for good, since atEnd_ is
        // never cleared.
        atEnd_ = true;
    }
    return false;
}

std::string_view BoundedLineReader::Finish(std::string_view line, bool fullyHeld, bool endedByLf) const {
    // Only a line held whole loses its CR; a cut line is cut to maxLength_ below anyway.
    if (endedByLf && fullyHeld && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (const void* nul = std::memchr(line.data(), '\0', line.size())) {
        line = line.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - line.data()));
    }
    if (line.size() > maxLength_) line = line.substr(0, maxLength_);
    return line;
}

bool BoundedLineReader::Next(std::string_view& line) {
    if (fd_ < 0) return false;
    bool carrying = false;
    std::size_t physical = 0;
    carry_.clear();
    const std::size_t keep = maxLength_ + 1;
    for (;;) {
        if (begin_ == end_ && !Refill()) {
            if (!carrying) return false;
            line = Finish(carry_, physical == carry_.size(), false);
            lastLineEnded_ = false;
            // No LF ends this line, so offset_ advances by its bytes alone.
            offset_ += physical;
            return true;
        }
        const char* start = buffer_.get() + begin_;
        const std::size_t available = end_ - begin_;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t pieceLength = lf ? static_cast<std::size_t>(lf - start) : available;
        begin_ += pieceLength + (lf ? 1 : 0);
        if (lf && !carrying) {
            // The view into the buffer lasts only until the next call, which may refill the
            // buffer.
            line = Finish(std::string_view(start, pieceLength), true, true);
            lastLineEnded_ = true;
            offset_ += pieceLength + 1;
            return true;
        }
        if (carry_.size() < keep) carry_.append(start, std::min(pieceLength, keep - carry_.size()));
        // physical counts every byte of the line, kept or not: with maxLength_ 2000, a 5000-byte
        // line keeps 2001 bytes in carry_, returns 2000 and advances offset_ by 5001.
        physical += pieceLength;
        carrying = true;
        if (lf) {
            line = Finish(carry_, physical == carry_.size(), true);
            lastLineEnded_ = true;
            offset_ += physical + 1;
            return true;
        }
    }
}

}  // namespace trendscope
