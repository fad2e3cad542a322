#pragma once
// Reading a whole file, telling a file that is not there from one that is there but cannot be read:
// only the first may be taken as empty.

#include <filesystem>
#include <string>

namespace files {

enum class ReadStatus { Read, Missing, Unreadable };

struct FileBytes {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;  // empty unless Read
    int error = 0;      // the system's error number when Unreadable
};

FileBytes ReadFile(const std::filesystem::path& file);

}  // namespace files
