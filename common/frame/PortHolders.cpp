/*
 * Finds other processes that have a given serial device or pseudo-terminal open by walking /proc,
 * checking the fd links of each numeric entry other than this process with stat. A process counts
 * as a holder when one of its descriptors is the device itself and none is a pseudo-terminal
 * multiplexer serving that same pseudo-terminal. The program at the far end of a pseudo-terminal
 * is therefore not reported. Holders are returned sorted by pid, and HoldersText joins them into
 * one line.
 */
#include "common/frame/PortHolders.h"

#include <sys/sysmacros.h>
#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <optional>

#include "common/text/Numbers.h"

namespace serial {
namespace {

// Pseudo-terminal slaves have the majors 136..143, 256 minors each; the multiplexer is 5:2.
constexpr unsigned kFirstPtySlaveMajor = 136;
constexpr unsigned kPtySlaveMajors = 8;
constexpr unsigned kPtyMultiplexerMajor = 5;
constexpr unsigned kPtyMultiplexerMinor = 2;

// Two stats name the same device when they are the same file, or when both are character devices
// with the same device number, even under different paths.
bool SameDevice(const struct stat& a, const struct stat& b) {
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino) return true;
    return S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode) && a.st_rdev == b.st_rdev;
}

std::optional<unsigned> PtyIndex(const struct stat& device) {
    if (!S_ISCHR(device.st_mode)) return std::nullopt;
    const unsigned major = ::major(device.st_rdev);
    if (major < kFirstPtySlaveMajor || major >= kFirstPtySlaveMajor + kPtySlaveMajors) return std::nullopt;
    // For example, major 137 with minor 5 gives index 261, the number compared with a master's
    // tty-index.
    return (major - kFirstPtySlaveMajor) * 256U + ::minor(device.st_rdev);
}

bool IsPtyMultiplexer(const struct stat& file) {
    return S_ISCHR(file.st_mode) && ::major(file.st_rdev) == kPtyMultiplexerMajor &&
           ::minor(file.st_rdev) == kPtyMultiplexerMinor;
}

// The pseudo-terminal a master descriptor serves, from its "tty-index:" line.
std::optional<unsigned> MasterIndex(const std::filesystem::path& fdinfo) {
    std::ifstream in(fdinfo);
    constexpr std::string_view kKey = "tty-index:";
    for (std::string line; std::getline(in, line);) {
        // rfind at position 0 tests whether the line starts with the key.
        if (line.rfind(kKey, 0) != 0) continue;
        const auto index = text::ParseInteger(text::Trim(std::string_view(line).substr(kKey.size())));
        // A value that is negative or does not parse leaves the line unused.
        if (index && *index >= 0) return static_cast<unsigned>(*index);
    }
    return std::nullopt;
}

std::string CommandName(const std::filesystem::path& process) {
    std::ifstream in(process / "comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// The names in a folder; processes come and go while /proc is read, so nothing here throws.
std::vector<std::filesystem::path> Entries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        entries.push_back(it->path());
    }
    return entries;
}

struct Holding {
    bool device = false;
    bool farEnd = false;
};

Holding WhatItHolds(const std::filesystem::path& process, const struct stat& device,
                    std::optional<unsigned> ptyIndex) {
    Holding holding;
    for (const auto& descriptor : Entries(process / "fd")) {
        struct stat file {};
        // A descriptor closed while the folder was being read fails stat and is skipped.
        if (::stat(descriptor.c_str(), &file) != 0) continue;
        if (SameDevice(file, device)) {
            holding.device = true;
        } else if (ptyIndex && IsPtyMultiplexer(file) &&
                   MasterIndex(process / "fdinfo" / descriptor.filename()) == ptyIndex) {
            holding.farEnd = true;
        }
    }
    return holding;
}

}  // namespace

std::vector<PortHolder> OtherHolders(const struct stat& device, const std::filesystem::path& proc) {
    const std::optional<unsigned> ptyIndex = PtyIndex(device);
    const auto self = static_cast<long long>(::getpid());
    std::vector<PortHolder> holders;
    for (const auto& process : Entries(proc)) {
        const auto pid = text::ParseInteger(process.filename().string());
        // Non-numeric /proc entries and this process's own entry are skipped.
        if (!pid || *pid <= 0 || *pid == self) continue;
        const Holding holding = WhatItHolds(process, device, ptyIndex);
        // A process that holds both the device and its far end is left out.
        if (holding.device && !holding.farEnd)
            holders.push_back({static_cast<int>(*pid), CommandName(process)});
    }
    std::sort(holders.begin(), holders.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    return holders;
}

std::string HoldersText(const std::vector<PortHolder>& holders) {
    std::string text;
    for (const auto& holder : holders) {
        // Holders are joined as "PID 12 (a), PID 40 (b)"; an empty list gives an empty string.
        if (!text.empty()) text += ", ";
        text += "PID " + std::to_string(holder.pid) + " (" + holder.command + ")";
    }
    return text;
}

}  // namespace serial
