#pragma once
// An open protocol file: created only when no file of that name exists, written straight to the
// operating system with no buffer of our own, so that every completed Write survives a killed process;
// Sync makes it survive a power cut as well.
// Not synchronised: its owner serialises the calls.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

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

    // Writes every byte unless the disk refuses; a refusal drops the rest of these bytes and is not
    // reported (the writer goes on with the next row).
    void Write(std::string_view bytes);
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
};

}  // namespace thermodesk
