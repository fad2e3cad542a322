/*
 * Seals a closed protocol file. SealProtocol takes the SHA-256 and size of the protocol and, when
 * one exists, the SHA-256 of its .prog sidecar, then hands the entry to AppendToLedger, which
 * fills in seq, prev and hash.
 */
#include "common/seal/ProtocolSeal.h"

#include <cerrno>

#include "common/seal/LedgerFile.h"
#include "common/seal/Sha256.h"

namespace seal {

// "x/run.csv" becomes "x/run.prog"; a name without an extension gets ".prog" added.
std::filesystem::path SidecarPath(const std::filesystem::path& protocol) {
    std::filesystem::path sidecar = protocol;
    return sidecar.replace_extension(".prog");
}

// A CR before '\n' stays part of the line and does not affect the test. "12 ; 3.4" counts;
// "12;3.4" and "# x ; y" do not.
std::uint64_t CountDataRows(std::string_view bytes) {
    std::uint64_t rows = 0;
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(from, end - from);
        if (!line.empty() && line[0] >= '0' && line[0] <= '9' && line.find(" ; ") != std::string_view::npos)
            ++rows;
        from = end + 1;
    }
    return rows;
}

files::WriteResult SealProtocol(const std::filesystem::path& protocol, std::uint64_t rows, SealEnd end,
                                const timekeeping::LocalDateTime& closed) {
    const auto digest = FileSha256(protocol);
    // EIO stands in when the failed read set no errno.
    if (!digest) return {errno ? errno : EIO};
    LedgerEntry entry;
    entry.file = protocol.filename().string();
    entry.bytes = digest->bytes;
    entry.rows = rows;
    entry.sha256 = digest->sha256;
    // Without a readable sidecar, progSha256 keeps "-".
    if (const auto sidecar = FileSha256(SidecarPath(protocol))) entry.progSha256 = sidecar->sha256;
    entry.end = SealEndWord(end);
    entry.closed = FormatSealTime(closed);
    // A bare file name has no parent, so the ledger goes in the current folder.
    const std::filesystem::path folder = protocol.has_parent_path() ? protocol.parent_path() : ".";
    return AppendToLedger(folder, std::move(entry));
}

}  // namespace seal
