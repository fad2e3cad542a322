#include "thermodesk/protocol/ProtocolFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace thermodesk {

std::optional<ProtocolFile> ProtocolFile::CreateNew(const std::filesystem::path& path) {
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

bool ProtocolFile::Append(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, size_ + static_cast<off_t>(done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (done > 0) {
                // Should the cut fail too, the next append still starts at size_, over the fragment.
                [[maybe_unused]] const int cut = ::ftruncate(fd_, size_);
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    size_ += static_cast<off_t>(done);
    return true;
}

bool ProtocolFile::Sync() { return ::fdatasync(fd_) == 0; }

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
    std::vector<std::jthread> helpers(std::min(files.size(), kAtOnce) - (files.empty() ? 0 : 1));
    for (auto& helper : helpers) helper = std::jthread(work);
    work();
}

}  // namespace thermodesk
