#pragma once
// Whole-file writes that survive a crash and a power cut: the new contents go to a temporary file
// beside the old one, which is synced, renamed over the old file, and the folder synced, so readers
// and a restart see either the old contents or the new, never half a file or none.

#include <filesystem>
#include <string_view>

namespace files {

enum class FileAccess {
    Default,    // an existing file keeps its permission bits; a new one gets 0666 less the umask
    OwnerOnly,  // 0600, for a file that holds a credential
};

// The outcome of a write: the system's error number of the step that failed, 0 when every step worked.
struct WriteResult {
    int error = 0;
    explicit operator bool() const { return error == 0; }
};

// Fails (and leaves the old file as it was) when the new contents could not be written and synced;
// every step's result counts, the closing of the temporary file included.
WriteResult ReplaceFile(const std::filesystem::path& file, std::string_view bytes,
                        FileAccess access = FileAccess::Default);

// Makes `backup` hold what `file` holds now, unless `backup` exists already (it is never replaced).
// `file` stays in place throughout: a hard link where the file system has them, else a complete copy
// that appears under its name only once it is whole. False when no new backup was made.
bool KeepBackupOnce(const std::filesystem::path& file, const std::filesystem::path& backup);

}  // namespace files
