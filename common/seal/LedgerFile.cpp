#include "common/seal/LedgerFile.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace seal {
namespace {

class LockedLedger {
  public:
    explicit LockedLedger(const std::filesystem::path& file)
        : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666)) {
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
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

    int Error() const { return locked_ ? 0 : error_; }

    bool ReadAll(std::string& bytes) {
        bytes.clear();
        char buffer[1 << 16];
        for (off_t at = 0;;) {
            const ssize_t got = ::pread(fd_, buffer, sizeof buffer, at);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return false;
            if (got == 0) return true;
            bytes.append(buffer, static_cast<std::size_t>(got));
            at += got;
        }
    }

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
    std::string bytes;
    if (!ledger.ReadAll(bytes)) return {errno};
    entry.seq = LineCount(bytes) + 1;
    entry.prev = kFirstPrev;
    if (!bytes.empty()) {
        const auto last = ParseLedgerLine(LastLine(bytes));
        if (last && !last->hash.empty()) entry.prev = last->hash;
    }
    std::string line = FormatLedgerLine(entry) + "\r\n";
    if (!bytes.empty() && !bytes.ends_with("\r\n")) line.insert(0, "\r\n");
    return ledger.Append(line);
}

}  // namespace seal
