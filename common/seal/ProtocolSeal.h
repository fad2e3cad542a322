#pragma once
// Sealing a protocol file that has closed: its digest and that of its program sidecar go into the
// ledger beside it. Any thread.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "common/files/ReplaceFile.h"
#include "common/seal/Ledger.h"
#include "common/time/Clock.h"

namespace seal {

// "<protocol name without .csv>.prog" in the protocol's folder.
std::filesystem::path SidecarPath(const std::filesystem::path& protocol);

// Data rows of a protocol's bytes: lines that start with a digit and hold " ; " (the no-answer row and
// the header hold none).
std::uint64_t CountDataRows(std::string_view bytes);

// Appends the protocol's line to the ledger of its folder. Fails when the protocol cannot be read or the
// ledger cannot be written.
files::WriteResult SealProtocol(const std::filesystem::path& protocol, std::uint64_t rows, SealEnd end,
                                const timekeeping::LocalDateTime& closed);

}  // namespace seal
