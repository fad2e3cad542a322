/*
 * Computes SHA-256 with libcrypto's EVP interface. Sha256Hex digests a buffer in one call;
 * FileSha256 streams a file through a context that the Context unique_ptr frees on every return.
 * Both render the digest with Hex.
 */
#include "common/seal/Sha256.h"

#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace seal {
namespace {

struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

// Two digits per byte, high nibble first: 0x3A gives "3a", so a 32-byte digest gives 64
// characters.
std::string Hex(const unsigned char* digest, unsigned int length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 0x0F]);
    }
    return hex;
}

std::optional<std::string> Finish(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest, &length) != 1) return std::nullopt;
    return Hex(digest, length);
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Fails only when the library cannot allocate; an empty text then stands out in any comparison.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    return Hex(digest, length);
}

void PrepareSha256() {
    (void)Sha256Hex({});
}

// Counts the bytes as they go into the digest, so `bytes` and `sha256` always describe the same
// data even if the file grows during the read. A read error or any libcrypto failure gives
// nothing; the descriptor is closed on every path after a successful open.
std::optional<FileDigest> FileSha256(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    Context context(EVP_MD_CTX_new());
    bool ok = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
    FileDigest result;
    std::array<char, 1 << 16> buffer;
    while (ok) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        result.bytes += static_cast<std::uint64_t>(got);
        ok = EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(got)) == 1;
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    auto hex = Finish(context.get());
    if (!hex) return std::nullopt;
    result.sha256 = std::move(*hex);
    return result;
}

bool IsSha256Hex(std::string_view text) {
    // Upper-case digits are rejected, matching what Hex produces, so a stored hash compares byte
    // for byte with a recomputed one.
    if (text.size() != kSha256HexLength) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace seal
