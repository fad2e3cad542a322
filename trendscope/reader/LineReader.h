#pragma once
// Reads a text file line by line with a bounded line length, the way the protocol readers see lines:
// a line ends at LF (not kept, and a CR just before it goes too, as in text mode), is cut at its
// first NUL byte and at `maxLength` characters (the rest of a longer line is skipped, never stored).
// Only regular files are read, so a FIFO or a device can never block or stream forever. Reading may
// start at a byte offset, and the reader tells where the lines it returned end, so a file that is
// still being written can be read on later from there; what the file was when it was opened (its
// identity and size) tells whether it is still the file read before. One reader belongs to one thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace trendscope {

// Which file a path named: a file renamed over it or made anew is another one.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class BoundedLineReader final {
  public:
    BoundedLineReader(const std::filesystem::path& path, std::size_t maxLength);
    ~BoundedLineReader();
    BoundedLineReader(const BoundedLineReader&) = delete;
    BoundedLineReader& operator=(const BoundedLineReader&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Before the first line only: reading starts at `offset`. False when the file cannot be positioned.
    bool Seek(std::uint64_t offset);
    // The next line, valid until the following call; false at the end of the file.
    bool Next(std::string_view& line);
    // Whether the line last returned ended with LF (the last line of a file may end with the file).
    bool LastLineEnded() const { return lastLineEnded_; }
    // The byte offset just after the line last returned (its LF included).
    std::uint64_t Offset() const { return offset_; }
    // The open file, and its size when it was opened.
    FileIdentity Identity() const { return identity_; }
    std::uint64_t Size() const { return size_; }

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
    FileIdentity identity_;
    std::uint64_t size_ = 0;
    std::string carry_;  // a line that crosses the buffer's end, at most maxLength_ + 1 bytes
};

}  // namespace trendscope
