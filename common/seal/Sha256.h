#pragma once
// SHA-256 of bytes and of files, from OpenSSL's libcrypto, as lower-case hex. Any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace seal {

inline constexpr std::size_t kSha256HexLength = 64;

std::string Sha256Hex(std::string_view bytes);

struct FileDigest {
    std::uint64_t bytes = 0;
    std::string sha256;  // lower-case hex
};
// Nothing when the file cannot be opened or read to its end.
std::optional<FileDigest> FileSha256(const std::filesystem::path& file);

// 64 lower-case hex digits.
bool IsSha256Hex(std::string_view text);

}  // namespace seal
