#include "common/files/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/files/ReadFile.h"

namespace files {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Unique per call, so two writers of one file never share a temporary file.
std::filesystem::path TempBeside(const std::filesystem::path& file) {
    static std::atomic<unsigned> serial{0};
    std::filesystem::path temp = file;
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
    return temp;
}

// A new file beside `file` holding `bytes`, synced and closed; nothing is left behind on failure.
std::optional<std::filesystem::path> WriteSyncedTemp(const std::filesystem::path& file, std::string_view bytes,
                                                     FileAccess access) {
    const std::filesystem::path temp = TempBeside(file);
    const mode_t createMode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (fd < 0) return std::nullopt;
    bool ok = true;
    struct stat old {};
    if (access == FileAccess::Default && ::stat(file.c_str(), &old) == 0) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) return temp;
    ::unlink(temp.c_str());
    return std::nullopt;
}

// Makes a rename or link in `folder` durable. A file system that cannot sync folders says EINVAL.
bool SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    return ::close(fd) == 0 && synced;
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, FileAccess access) {
    const auto temp = WriteSyncedTemp(file, bytes, access);
    if (!temp) return false;
    if (::rename(temp->c_str(), file.c_str()) != 0) {
        ::unlink(temp->c_str());
        return false;
    }
    return SyncFolder(file.parent_path());
}

bool KeepBackupOnce(const std::filesystem::path& file, const std::filesystem::path& backup) {
    if (::link(file.c_str(), backup.c_str()) == 0) return SyncFolder(backup.parent_path());
    if (errno == EEXIST) return false;
    const FileBytes original = ReadFile(file);
    if (original.status != ReadStatus::Read) return false;
    const auto temp = WriteSyncedTemp(backup, original.bytes, FileAccess::Default);
    if (!temp) return false;
    // link, unlike rename, never replaces a backup that appeared meanwhile.
    const bool linked = ::link(temp->c_str(), backup.c_str()) == 0;
    ::unlink(temp->c_str());
    return linked && SyncFolder(backup.parent_path());
}

}  // namespace files
