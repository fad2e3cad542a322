#pragma once
// The file-based readers take paths: a target writes its input under a fixed name into a folder of
// its own (in memory when /dev/shm exists), removed when the process ends normally.

#include <filesystem>
#include <string_view>

namespace fuzzing {

// The process's scratch folder, created on first use.
const std::filesystem::path& ScratchDir();

// Writes `bytes` to ScratchDir() / name (replacing what was there) and returns its path.
std::filesystem::path WriteScratchFile(std::string_view name, std::string_view bytes);

}  // namespace fuzzing
