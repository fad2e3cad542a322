/*
 * Checks protocol files against the ledger in their own folder, matched by file name and by the
 * latest ledger line for that name. CheckFolder reads the ledger, compares each given protocol's
 * SHA-256 and size with its line, then adds ledger files that no longer exist. CheckArchiveSeals
 * collects the protocols of every folder under a root and checks each folder in path order.
 * RunVerifyMode prints those results and turns them into an exit code.
 */
#include "trendscope/report/SealCheck.h"

#include <algorithm>
#include <map>

#include "common/files/ReadFile.h"
#include "common/seal/Ledger.h"
#include "common/seal/Sha256.h"
#include "trendscope/archive/ArchiveScan.h"

namespace trendscope::report {
namespace {

namespace fs = std::filesystem;

// The last line for each file name: a file sealed twice counts by its latest seal.
std::map<std::string, seal::LedgerEntry> LatestByName(const seal::LedgerCheck& check) {
    std::map<std::string, seal::LedgerEntry> latest;
    // Later entries overwrite earlier ones, so each name keeps its last line.
    for (const auto& entry : check.entries) latest[entry.file] = entry;
    return latest;
}

FileSeal Compare(const fs::path& protocol, const std::map<std::string, seal::LedgerEntry>& ledger) {
    FileSeal result{protocol, SealState::Unsealed, {}};
    const auto digest = seal::FileSha256(protocol);
    // An unreadable file keeps an empty digest; if it has a ledger line it is then a Mismatch,
    // never a Match.
    if (digest) result.sha256 = digest->sha256;
    const auto line = ledger.find(protocol.filename().string());
    if (line == ledger.end()) return result;
    // A match needs both the byte count and the digest to equal the ledger's.
    const bool same = digest && digest->bytes == line->second.bytes && digest->sha256 == line->second.sha256;
    result.state = same ? SealState::Match : SealState::Mismatch;
    return result;
}

seal::LedgerCheck ReadLedger(const fs::path& folder, bool* exists) {
    const files::FileBytes bytes = files::ReadFile(folder / seal::kLedgerFileName);
    // Any status other than Missing, including a failed read, counts as having a ledger.
    if (exists) *exists = bytes.status != files::ReadStatus::Missing;
    return seal::CheckLedger(bytes.bytes);
}

FolderSeals CheckFolder(const fs::path& folder, std::vector<fs::path> protocols) {
    FolderSeals seals;
    seals.folder = folder;
    const seal::LedgerCheck check = ReadLedger(folder, &seals.hasLedger);
    seals.ledgerLines = check.lines;
    seals.brokenAt = check.brokenAt;
    const auto latest = LatestByName(check);
    // Sorted by path, so files are listed by name within the folder.
    std::sort(protocols.begin(), protocols.end());
    for (const fs::path& protocol : protocols) seals.files.push_back(Compare(protocol, latest));
    std::map<std::string, bool> listed;
    for (const auto& entry : check.entries) {
        // Each name is checked once, in the order it first appears in the ledger.
        if (listed[entry.file]) continue;
        listed[entry.file] = true;
        std::error_code error;
        // When the existence check itself fails, the file is not reported as missing.
        if (!fs::exists(folder / entry.file, error) && !error) {
            seals.files.push_back({folder / entry.file, SealState::Missing, {}});
        }
    }
    return seals;
}

}  // namespace

const char* SealWord(SealState state) {
    switch (state) {
        case SealState::Match:
            return "MATCH";
        case SealState::Mismatch:
            return "MISMATCH";
        case SealState::Unsealed:
            return "UNSEALED";
        case SealState::Missing:
            return "MISSING";
    }
    return "UNSEALED";
}

FileSeal CheckSeal(const fs::path& protocol) {
    // A bare file name is looked up in the current folder's ledger.
    const fs::path folder = protocol.has_parent_path() ? protocol.parent_path() : fs::path(".");
    return Compare(protocol, LatestByName(ReadLedger(folder, nullptr)));
}

std::vector<FolderSeals> CheckArchiveSeals(const fs::path& root) {
    std::map<fs::path, std::vector<fs::path>> protocolsByFolder;
    // The root is always a key, and so is every subfolder, so a folder holding only a ledger is
    // still checked; the map keeps them in path order.
    protocolsByFolder[root];
    std::error_code error;
    const auto options = fs::directory_options::skip_permission_denied;
    // The walk stops at the first error it cannot skip.
    for (fs::recursive_directory_iterator it(root, options, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind)) {
            protocolsByFolder[it->path()];
        } else if (it->is_regular_file(kind) && IsCandidatePath(it->path().string())) {
            protocolsByFolder[it->path().parent_path()].push_back(it->path());
        }
    }
    std::vector<FolderSeals> folders;
    for (auto& [folder, protocols] : protocolsByFolder) {
        FolderSeals seals = CheckFolder(folder, std::move(protocols));
        // Folders with neither a ledger nor any file are left out of the result.
        if (seals.hasLedger || !seals.files.empty()) folders.push_back(std::move(seals));
    }
    return folders;
}

int RunVerifyMode(const fs::path& root, std::ostream& out, std::ostream& err) {
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        err << "Нет такой папки: " << root.string() << '\n';
        return 1;
    }
    bool failed = false;
    for (const FolderSeals& folder : CheckArchiveSeals(root)) {
        for (const FileSeal& file : folder.files) {
            out << SealWord(file.state) << ' ' << file.file.lexically_relative(root).string() << '\n';
            // An UNSEALED file alone does not fail the check.
            failed |= file.state == SealState::Mismatch || file.state == SealState::Missing;
        }
        // A folder without a ledger gets no ledger line.
        if (!folder.hasLedger) continue;
        if (folder.brokenAt) {
            out << "ledger: chain broken at line " << *folder.brokenAt << '\n';
            failed = true;
        } else {
            out << "ledger: " << folder.ledgerLines << " lines, chain whole\n";
        }
    }
    return failed ? 1 : 0;
}

}  // namespace trendscope::report
