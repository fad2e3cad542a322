/*
 * Reads a whole file into a string with POSIX open and read, retrying reads cut short by a signal.
 * A missing file (ENOENT at open) is reported apart from any other open or read failure, which
 * carries errno.
 */
#include "common/files/ReadFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace files {

FileBytes ReadFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable, {}, errno};
    FileBytes result{ReadStatus::Read, {}};
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // A failed read discards the bytes already gathered, so a partly read file is never
            // returned as Read.
            result = {ReadStatus::Unreadable, {}, errno};
            break;
        }
        if (got == 0) break;
        result.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return result;
}

}  // namespace files
