/*
 * Finds, in each folder of the given owners, the protocol files whose names carry one of that
 * folder's device prefixes, and seals those the folder's ledger does not list. Owners are first
 * grouped by normalized folder, so each folder is listed and its ledger read once. Candidates are
 * sealed in name order; each failure is logged and skipped. OwnerOf takes the prefix and folder
 * from the same name formatter and path function the writer uses, so the prefixes match the files
 * it writes.
 */
#include "thermodesk/protocol/RecoveredProtocols.h"

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "common/files/ReadFile.h"
#include "common/files/SystemError.h"
#include "common/seal/ProtocolSeal.h"
#include "thermodesk/protocol/CProtocol.h"
#include "thermodesk/protocol/ProtocolLines.h"

namespace thermodesk {
namespace {

// Four uppercase hex digits, then six dash-separated digit groups and ".csv"; the static regex is
// built once and reused.
bool IsProtocolName(const std::string& name) {
    static const std::regex pattern(R"(^[0-9A-F]{4}-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.csv$)");
    return std::regex_match(name, pattern);
}

std::set<std::string> SealedNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    const files::FileBytes ledger = files::ReadFile(folder / seal::kLedgerFileName);
    for (const auto& entry : seal::CheckLedger(ledger.bytes).entries) names.insert(entry.file);
    return names;
}

}  // namespace

ProtocolOwner OwnerOf(const std::string& prtclDir, std::uint8_t address, std::uint8_t workZone,
                      std::uint8_t heatSection) {
    // Only the first four characters of the name and the folder are used, so the time passed here
    // does not matter.
    const std::string name = FormatProtocolFileName(address, workZone, heatSection, {});
    return {ProtocolPathOf(prtclDir, name).parent_path(), name.substr(0, 4)};
}

std::size_t SealRecoveredProtocols(const std::vector<ProtocolOwner>& owners,
                                   const timekeeping::WallClock& clock, ErrorLog& log) {
    std::map<std::filesystem::path, std::set<std::string>> prefixesByFolder;
    // Normalizing lets owners that spell the same folder differently share one listing; a prefix
    // named twice collapses in the set.
    for (const auto& owner : owners) prefixesByFolder[owner.folder.lexically_normal()].insert(owner.prefix);
    std::size_t sealed = 0;
    for (const auto& [folder, prefixes] : prefixesByFolder) {
        std::error_code error;
        std::vector<std::string> cut;
        // A listing error quietly ends the scan of this folder; an empty folder path means the
        // current directory.
        for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end;
             !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (IsProtocolName(name) && prefixes.count(name.substr(0, 4)) && it->is_regular_file())
                cut.push_back(name);
        }
        if (cut.empty()) continue;
        // The ledger is read only when the folder has candidates.
        const std::set<std::string> known = SealedNames(folder);
        std::sort(cut.begin(), cut.end());  // oldest first, as they were written
        for (const std::string& name : cut) {
            if (known.count(name)) continue;
            const std::filesystem::path file = folder / name;
            const files::FileBytes bytes = files::ReadFile(file);
            // A read failure becomes a failed write result carrying the read error, so it takes
            // the same logging path as a failed seal.
            const files::WriteResult result = bytes.status == files::ReadStatus::Read
                                                  ? seal::SealProtocol(file, seal::CountDataRows(bytes.bytes),
                                                                       seal::SealEnd::Recovered, clock.Now())
                                                  : files::WriteResult{bytes.error};
            if (result) {
                ++sealed;
            } else {
                log.Warn(std::string(kProtocolNotSealedText) + ": " + file.string() + ": " +
                         files::SystemErrorText(result.error));
            }
        }
    }
    return sealed;
}

}  // namespace thermodesk
