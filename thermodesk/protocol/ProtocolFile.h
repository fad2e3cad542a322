#pragma once
// An open protocol file: created only when no file of that name exists, written straight to the
// operating system with no buffer of our own, so that every completed Write survives a killed process.
// Not synchronised: its owner serialises the calls.

#include <filesystem>
#include <optional>
#include <string_view>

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

private:
    explicit ProtocolFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace thermodesk
