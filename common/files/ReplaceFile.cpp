#include "common/files/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/files/ReadFile.h"

namespace files {
namespace {

// The error number of a failed call; a write that took nothing counts as a full disk.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int ErrorOf(bool ok) {
    return ok ? 0 : errno;
}

// Unique per call, so two writers of one file never share a temporary file.
std::filesystem::path TempBeside(const std::filesystem::path& file) {
    static std::atomic<unsigned> serial{0};
    std::filesystem::path temp = file;
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
    return temp;
}

struct TempFile {
    std::filesystem::path path;  // empty when it could not be made
    int error = 0;
};

// A new file beside `file` holding `bytes`, synced and closed; nothing is left behind on failure.
TempFile WriteSyncedTemp(const std::filesystem::path& file, std::string_view bytes, FileAccess access) {
    const std::filesystem::path temp = TempBeside(file);
    const mode_t createMode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (fd < 0) return {{}, errno};
    int error = 0;
    struct stat old {};
    if (access == FileAccess::Default && ::stat(file.c_str(), &old) == 0)
        error = ErrorOf(::fchmod(fd, old.st_mode & 07777) == 0);
    if (error == 0) error = WriteAll(fd, bytes);
    if (error == 0) error = ErrorOf(::fsync(fd) == 0);
    const int closeError = ErrorOf(::close(fd) == 0);
    if (error == 0) error = closeError;
    if (error == 0) return {temp, 0};
    ::unlink(temp.c_str());
    return {{}, error};
}

// Makes a rename or link in `folder` durable. A file system that cannot sync folders says EINVAL.
int SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    const int closeError = ErrorOf(::close(fd) == 0);
    return error != 0 ? error : closeError;
}

}  // namespace

WriteResult ReplaceFile(const std::filesystem::path& file, std::string_view bytes, FileAccess access) {
    const TempFile temp = WriteSyncedTemp(file, bytes, access);
    if (temp.error != 0) return {temp.error};
    if (::rename(temp.path.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.path.c_str());
        return {error};
    }
    return {SyncFolder(file.parent_path())};
}

bool KeepBackupOnce(const std::filesystem::path& file, const std::filesystem::path& backup) {
    if (::link(file.c_str(), backup.c_str()) == 0) return SyncFolder(backup.parent_path()) == 0;
    if (errno == EEXIST) return false;
    const FileBytes original = ReadFile(file);
    if (original.status != ReadStatus::Read) return false;
    const TempFile temp = WriteSyncedTemp(backup, original.bytes, FileAccess::Default);
    if (temp.error != 0) return false;
    // link, unlike rename, never replaces a backup that appeared meanwhile.
    const bool linked = ::link(temp.path.c_str(), backup.c_str()) == 0;
    ::unlink(temp.path.c_str());
    return linked && SyncFolder(backup.parent_path()) == 0;
}

}  // namespace files
