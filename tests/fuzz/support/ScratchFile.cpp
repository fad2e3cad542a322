/*
 * Gives fuzz targets one scratch folder per process. It is named with the process id, placed under
 * /dev/shm when that exists (else the system temp folder), created on the first ScratchDir call
 * and removed when the static object is destroyed at exit. WriteScratchFile creates or truncates a
 * file there and writes every byte, aborting through Fail on any error. ReadsAsUtf8 reports
 * whether the shared text decoder took the bytes as UTF-8.
 */
#include "tests/fuzz/support/ScratchFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "common/text/Cp1251.h"
#include "tests/fuzz/support/FuzzInput.h"

namespace fuzzing {
namespace {

class ScratchFolder final {
  public:
    ScratchFolder() {
        std::error_code error;
        const std::filesystem::path shm = "/dev/shm";
        const auto base =
            std::filesystem::is_directory(shm, error) ? shm : std::filesystem::temp_directory_path();
        path_ = base / ("furnace-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_, error);
        if (error) Fail("scratch folder created", __FILE__, __LINE__, path_.string());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace

const std::filesystem::path& ScratchDir() {
    // A function-local static is built on first use, and its initialisation is thread-safe.
    static const ScratchFolder folder;
    return folder.Path();
}

std::filesystem::path WriteScratchFile(std::string_view name, std::string_view bytes) {
    std::filesystem::path path = ScratchDir() / std::filesystem::path(std::string(name));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) Fail("scratch file opened", __FILE__, __LINE__, path.string());
    // write may accept fewer bytes than asked, so the loop keeps writing the remainder; a return
    // of 0 or less aborts.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) Fail("scratch file written", __FILE__, __LINE__, path.string());
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
    return path;
}

bool ReadsAsUtf8(std::string_view fileBytes) {
    return text::DecodeFileText(fileBytes).wasUtf8;
}

}  // namespace fuzzing
