#pragma once
// Appending to a folder's ledger. Each append is one write of one whole line, taken under an
// exclusive flock of the ledger (so devices of one program, and programs sharing a network folder,
// never interleave), and synced before the lock is let go. Any thread; blocks while another holds
// the ledger.

#include <filesystem>

#include "common/files/ReplaceFile.h"
#include "common/seal/Ledger.h"

namespace seal {

// Fills in `seq` and `prev` from the ledger's last line (1 and 64 zeros for a new ledger) and the
// hash, then appends the line. A ledger whose last line was cut off gets the new line on a line of
// its own (the cut line stays and breaks the chain, as it should).
files::WriteResult AppendToLedger(const std::filesystem::path& folder, LedgerEntry entry);

}  // namespace seal
