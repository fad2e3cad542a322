/*
 * Provides the helpers the whole-program tests share: finding the built programs, writing and
 * reading CP1251 files with CR LF line ends, listing a folder's files, looking through a process's
 * open descriptors under /proc, and polling a condition until a time limit. Each function stands
 * alone and keeps no state between calls. The folder scans pass an error code and stop on an error
 * instead of throwing.
 */
#include "tests/e2e/thermodesk/E2EFiles.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "common/text/Cp1251.h"
#include "tests/support/TestSupport.h"

namespace e2e {

std::string BinDir() {
    if (const char* dir = std::getenv("FURNACE_BIN_DIR")) return dir;
    // Without the variable, the folder of the running test executable, read from the Linux
    // /proc/self/exe link.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

void WriteCp1251(const std::filesystem::path& file, const std::string& utf8Lines) {
    std::string crlf;
    for (char c : utf8Lines) {
        // CR goes before each LF, so "a\nb\n" becomes "a\r\nb\r\n"; text without a final "\n" gets
        // no final CR LF. The whole string is converted to CP1251 only after this.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    testing_support::WriteFileBytes(file, text::Utf8ToCp1251(crlf));
}

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // An error opening or stepping the iterator ends the loop, so a missing folder gives an empty
    // list rather than an exception.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ProtocolNames(const std::filesystem::path& folder) {
    std::vector<std::string> names = FileNames(folder);
    std::erase_if(names, [](const std::string& name) { return !name.ends_with(".csv"); });
    return names;
}

bool HoldsOpen(pid_t pid, const std::filesystem::path& file) {
    std::error_code error;
    const auto wanted = std::filesystem::weakly_canonical(file, error);
    const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (std::filesystem::directory_iterator it(fds, error), end; !error && it != end; it.increment(error)) {
        std::error_code linkError;
        // Each entry under /proc/PID/fd is a link to the path that descriptor has open; comparing
        // it with the canonical form of `file` lets a relative or dotted path match.
        if (std::filesystem::read_symlink(it->path(), linkError) == wanted && !linkError) return true;
    }
    return false;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One last check after the deadline, so a condition that turns true during the final sleep
    // still counts.
    return condition();
}

FileLines ReadCp1251Lines(const std::filesystem::path& file) {
    const std::string all = text::Cp1251ToUtf8(testing_support::ReadFileBytes(file));
    FileLines result;
    std::size_t at = 0;
    while (at < all.size()) {
        const auto end = all.find("\r\n", at);
        // Text after the last CR LF becomes a final line marked incomplete; an empty file gives no
        // lines and stays complete.
        if (end == std::string::npos) {
            result.lines.push_back(all.substr(at));
            result.complete = false;
            break;
        }
        result.lines.push_back(all.substr(at, end - at));
        at = end + 2;
    }
    return result;
}

}  // namespace e2e
