#pragma once
// Whether protocol files are as they were sealed: each against the ledger of its own folder. Plain
// C++; any one thread.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace trendscope::report {

enum class SealState {
    Match,     // the ledger's digest is the file's
    Mismatch,  // the file's bytes changed since it was sealed
    Unsealed,  // no ledger line: still being written, or from before sealing
    Missing,   // a ledger line whose file is gone
};
// "MATCH", "MISMATCH", "UNSEALED", "MISSING".
const char* SealWord(SealState state);

struct FileSeal {
    std::filesystem::path file;  // full path
    SealState state = SealState::Unsealed;
    std::string sha256;  // of the file as it is now; empty when it is missing or unreadable
};

struct FolderSeals {
    std::filesystem::path folder;
    std::vector<FileSeal> files;  // protocols by name, then the ledger's missing files in ledger order
    bool hasLedger = false;
    std::size_t ledgerLines = 0;
    std::optional<std::size_t> brokenAt;  // first line that breaks the chain
};

// The seal of one protocol file against the ledger beside it.
FileSeal CheckSeal(const std::filesystem::path& protocol);

// Every folder under `root` (itself included) that holds protocols or a ledger, in path order.
std::vector<FolderSeals> CheckArchiveSeals(const std::filesystem::path& root);

// `trendscope --verify`: one line per file ("MATCH name", paths relative to `root`), after each
// folder's files "ledger: N lines, chain whole" or "ledger: chain broken at line N". Exit code 0 when
// nothing is MISMATCH or MISSING and every chain is whole, 1 otherwise (and for a root that is no
// folder, with a message on `err`).
int RunVerifyMode(const std::filesystem::path& root, std::ostream& out, std::ostream& err);

}  // namespace trendscope::report
