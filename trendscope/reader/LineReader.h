#pragma once
// Reads a text file line by line with a bounded line length, the way the protocol readers see lines:
// a line ends at LF (not kept, and a CR just before it goes too, as in text mode), is cut at its
// first NUL byte and at `maxLength` characters (the rest of a longer line is skipped, never stored).
// Only regular files are read, so a FIFO or a device can never block or stream forever. Reading may
// start at a byte offset, and the reader tells where the lines it returned end, so a file that is
// still being written can be read on later from there. One reader belongs to one thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace trendscope {

class BoundedLineReader final {
public:
    BoundedLineReader(const std::filesystem::path& path, std::size_t maxLength, std::uint64_t startOffset = 0);
    ~BoundedLineReader();
    BoundedLineReader(const BoundedLineReader&) = delete;
    BoundedLineReader& operator=(const BoundedLineReader&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // The next line, valid until the following call; false at the end of the file.
    bool Next(std::string_view& line);
    // Whether the line last returned ended with LF (the last line of a file may end with the file).
    bool LastLineEnded() const { return lastLineEnded_; }
    // The byte offset just after the line last returned (its LF included).
    std::uint64_t Offset() const { return offset_; }
    // The file's modification time (seconds since the epoch) when it was opened.
    std::int64_t ModifiedAt() const { return modifiedAt_; }

private:
    bool Refill();
    std::string_view Finish(std::string_view line, bool fullyHeld, bool endedByLf) const;

    int fd_ = -1;
    std::size_t maxLength_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool lastLineEnded_ = true;
    std::uint64_t offset_ = 0;
    std::int64_t modifiedAt_ = 0;
    std::string carry_;  // a line that crosses the buffer's end, at most maxLength_ + 1 bytes
};

}  // namespace trendscope
