#pragma once
// Writes a whole file through a temporary file beside it and a rename, so that readers and a crash see
// either the old contents or the new, never half a file. The replaced file's mode is kept.

#include <filesystem>
#include <string_view>

namespace files {

// Returns false (and leaves the old file as it was) when the new contents could not be written.
bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace files
