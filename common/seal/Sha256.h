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

// Takes libcrypto's one-time set-up now: its first digest costs about 2 MB and a pause, better spent at
// a program's start than at its first sealed protocol (memory then stays flat while it runs).
void PrepareSha256();

struct FileDigest {
    std::uint64_t bytes = 0;
    std::string sha256;  // lower-case hex
};
// Nothing when the file cannot be opened or read to its end.
std::optional<FileDigest> FileSha256(const std::filesystem::path& file);

// 64 lower-case hex digits.
bool IsSha256Hex(std::string_view text);

}  // namespace seal
