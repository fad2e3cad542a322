/*
 * Appends one sealed line to a folder's ledger. LockedLedger opens the file for append and holds
 * an exclusive flock until it is destroyed, so reading the end of the file, working out seq and
 * prev, and writing the new line all happen under one lock. When the file is larger than
 * kTailBytes, only that tail is read, unless its last line does not parse. Append writes the whole
 * line and calls fdatasync before the destructor closes the descriptor and so releases the lock.
 */
#include "common/seal/LedgerFile.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace seal {
namespace {

// 65536 bytes.
constexpr off_t kTailBytes = 1 << 16;  // far more than one line

class LockedLedger {
  public:
    // O_CREAT starts an empty ledger on first use (mode 0666, reduced by the umask); O_APPEND
    // makes every write land at the current end.
    explicit LockedLedger(const std::filesystem::path& file)
        : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666)) {
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        // Blocks until no other descriptor holds the lock; EINTR only retries.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                error_ = errno;
                return;
            }
        }
        locked_ = true;
    }
    ~LockedLedger() {
        if (fd_ >= 0) ::close(fd_);  // lets the lock go
    }
    LockedLedger(const LockedLedger&) = delete;
    LockedLedger& operator=(const LockedLedger&) = delete;

    // 0 only once the lock is held; otherwise the errno from open or flock.
    int Error() const { return locked_ ? 0 : error_; }

    // From `from` to the end.
    bool ReadFrom(off_t from, std::string& bytes) {
        bytes.clear();
        char buffer[1 << 16];
        for (off_t at = from;;) {
            const ssize_t got = ::pread(fd_, buffer, sizeof buffer, at);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return false;
            if (got == 0) return true;
            bytes.append(buffer, static_cast<std::size_t>(got));
            at += got;
        }
    }

    off_t Size() const {
        struct stat status {};
        return ::fstat(fd_, &status) == 0 ? status.st_size : -1;
    }

    // Continues after partial writes; a write that returns 0 is reported as ENOSPC.
    files::WriteResult Append(std::string_view bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return {written < 0 ? errno : ENOSPC};
            done += static_cast<std::size_t>(written);
        }
        if (::fdatasync(fd_) != 0) return {errno};
        return {};
    }

  private:
    int fd_ = -1;
    int error_ = 0;
    bool locked_ = false;
};

// The last line of the ledger, without its line end; empty for an empty ledger.
std::string_view LastLine(std::string_view bytes) {
    if (bytes.ends_with("\r\n")) bytes.remove_suffix(2);
    const std::size_t from = bytes.rfind("\r\n");
    return from == std::string_view::npos ? bytes : bytes.substr(from + 2);
}

// "a\r\nb" counts 2, "a\r\n" counts 1, "" counts 0.
std::size_t LineCount(std::string_view bytes) {
    std::size_t lines = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string_view::npos; at = bytes.find("\r\n", at + 2))
        ++lines;
    return bytes.ends_with("\r\n") || bytes.empty() ? lines : lines + 1;
}

}  // namespace

files::WriteResult AppendToLedger(const std::filesystem::path& folder, LedgerEntry entry) {
    LockedLedger ledger(folder / kLedgerFileName);
    if (const int error = ledger.Error()) return {error};
    const off_t size = ledger.Size();
    if (size < 0) return {errno};
    // A whole last line tells the next number and the chain: only the tail is read. A ledger whose
    // end does not parse is counted line by line.
    std::string bytes;
    // Reads from max(0, size - 65536) to the end.
    if (!ledger.ReadFrom(std::max<off_t>(0, size - kTailBytes), bytes)) return {errno};
    const bool tailOnly = size > kTailBytes;
    // A tail read may start in the middle of a line, so everything up to its first CR LF is
    // skipped.
    const std::string_view tail = tailOnly && bytes.find("\r\n") != std::string::npos
                                      ? std::string_view(bytes).substr(bytes.find("\r\n") + 2)
                                      : std::string_view(bytes);
    // A last line without CR LF was cut off, so it gives neither seq nor prev.
    const auto last = bytes.ends_with("\r\n") ? ParseLedgerLine(LastLine(tail)) : std::nullopt;
    entry.prev = kFirstPrev;
    if (last && !last->hash.empty()) entry.prev = last->hash;
    // When the whole file was read, last->seq is trusted only if it equals the line count;
    // otherwise seq is the count plus 1. Example: three whole lines, the last with seq 3, give seq
    // 4 and that line's hash as prev.
    if (last && (tailOnly || last->seq == LineCount(bytes))) {
        entry.seq = last->seq + 1;
    } else {
        // The tail's last line did not parse, so the whole file is read again to count its lines.
        if (tailOnly && !ledger.ReadFrom(0, bytes)) return {errno};
        entry.seq = LineCount(bytes) + 1;
    }
    std::string line = FormatLedgerLine(entry) + "\r\n";
    // After a cut last line the new line starts with CR LF, so it is a line of its own.
    if (!bytes.empty() && !bytes.ends_with("\r\n")) line.insert(0, "\r\n");
    return ledger.Append(line);
}

}  // namespace seal
