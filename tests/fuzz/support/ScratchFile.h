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

// Whether the programs read a file of these bytes as UTF-8. CP1251 text that happens to be well-formed UTF-8
// (a capital letter followed by one of the code page's punctuation marks or Serbian letters, as in "СЋ") is
// read so: the price of reading files that an editor saved as UTF-8, so round trips skip it.
bool ReadsAsUtf8(std::string_view fileBytes);

}  // namespace fuzzing
