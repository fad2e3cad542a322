/*
 * Wraps a descriptor that is opened only by exclusive creation and appended to with positioned
 * writes at a tracked size, so a failed append can be cut back. A move hands over the descriptor
 * and size and leaves the source at -1, so only one object closes it. Share duplicates the
 * descriptor for syncing elsewhere. SyncAll spreads fdatasync over up to eight threads.
 */
#include "thermodesk/protocol/ProtocolFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace thermodesk {

std::optional<ProtocolFile> ProtocolFile::CreateNew(const std::filesystem::path& path) {
    // O_EXCL makes the open fail when the name exists, so an existing file is never opened or
    // truncated.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return std::nullopt;
    return ProtocolFile(fd);
}

ProtocolFile::ProtocolFile(ProtocolFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)) {}

ProtocolFile& ProtocolFile::operator=(ProtocolFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

ProtocolFile::~ProtocolFile() {
    if (fd_ >= 0) ::close(fd_);
}

files::WriteResult ProtocolFile::Append(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::pwrite(fd_, bytes.data() + done, bytes.size() - done, size_ + static_cast<off_t>(done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write that returns zero bytes without an error is treated as a full disk.
            const int error = written < 0 ? errno : ENOSPC;
            if (done > 0) {
                // Should the cut fail too, the next append still starts at size_, over the fragment.
                [[maybe_unused]] const int cut = ::ftruncate(fd_, size_);
            }
            return {error};
        }
        done += static_cast<std::size_t>(written);
    }
    size_ += static_cast<off_t>(done);
    return {};
}

bool ProtocolFile::IsAt(const std::filesystem::path& path) const {
    struct stat open {};
    struct stat named {};
    if (::fstat(fd_, &open) != 0) return true;  // nothing known: keep writing
    // A link count of zero means the open file has been unlinked.
    if (open.st_nlink == 0) return false;
    // A missing name or folder means the file is gone; any other stat failure counts as still in
    // place.
    if (::stat(path.c_str(), &named) != 0) return errno != ENOENT && errno != ENOTDIR;
    return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool ProtocolFile::Sync() {
    return ::fdatasync(fd_) == 0;
}

std::optional<ProtocolFile> ProtocolFile::Share() const {
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    return ProtocolFile(fd);
}

void ProtocolFile::SyncAll(std::vector<ProtocolFile>& files) {
    constexpr std::size_t kAtOnce = 8;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) files[i].Sync();
    };
    // The calling thread works too, so there is one helper fewer than min(size, 8): nine files
    // give seven helpers plus the caller, and no files give none.
    std::vector<std::jthread> helpers(std::min(files.size(), kAtOnce) - (files.empty() ? 0 : 1));
    for (auto& helper : helpers) helper = std::jthread(work);
    work();
}

}  // namespace thermodesk
