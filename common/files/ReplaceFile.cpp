#include "common/files/ReplaceFile.h"

#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace files {

bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::path temp = file;
    temp += ".tmp" + std::to_string(::getpid());
    std::error_code error;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        // The new file keeps the old one's mode before it holds anything: a private file stays private.
        const auto old = std::filesystem::status(file, error);
        if (!error && std::filesystem::exists(old)) std::filesystem::permissions(temp, old.permissions(), error);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temp, error);
            return false;
        }
    }
    std::filesystem::rename(temp, file, error);
    if (!error) return true;
    std::filesystem::remove(temp, error);
    return false;
}

}  // namespace files
