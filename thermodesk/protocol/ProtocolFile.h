#pragma once
// An open protocol file: created only when no file of that name exists, written straight to the
// operating system with no buffer of our own, so that every completed Write survives a killed process;
// Sync makes it survive a power cut as well.
// Not synchronised: its owner serialises the calls.

#include <sys/types.h>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "common/files/ReplaceFile.h"

namespace thermodesk {

class ProtocolFile final {
  public:
    // nullopt when the file exists already or cannot be created; an existing file is never touched.
    static std::optional<ProtocolFile> CreateNew(const std::filesystem::path& path);

    ProtocolFile(ProtocolFile&& other) noexcept;
    ProtocolFile& operator=(ProtocolFile&& other) noexcept;
    ProtocolFile(const ProtocolFile&) = delete;
    ProtocolFile& operator=(const ProtocolFile&) = delete;
    ~ProtocolFile();

    // Appends every byte, or none: when the disk refuses part of them (full, quota, I/O error) the
    // file is cut back to where these bytes began, so that the next row never glues onto a fragment.
    files::WriteResult Append(std::string_view bytes);
    // False once the open file is no longer the file at `path`: it was removed (with its folder, say)
    // or another file took its name. Rows written on would be lost with it.
    bool IsAt(const std::filesystem::path& path) const;
    // Makes what was written durable (fdatasync); false when the system reports a failure.
    bool Sync();
    // A second handle on the same open file, so that it can be synced without its owner's lock.
    std::optional<ProtocolFile> Share() const;
    // Syncs every file, several at a time: the file system then commits them together, which costs
    // about as much as one sync instead of one per file.
    static void SyncAll(std::vector<ProtocolFile>& files);

  private:
    explicit ProtocolFile(int fd) : fd_(fd) {}
    int fd_ = -1;
    off_t size_ = 0;  // bytes of whole appends
};

}  // namespace thermodesk
