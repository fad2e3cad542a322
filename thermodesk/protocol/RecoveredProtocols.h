#pragma once
// At start-up, protocols that a crash or a kill left unsealed are sealed with "recovered": a file of
// one of this program's devices (its name starts with the device's "AAZS-") in that device's folder,
// that the folder's ledger does not name. Call before any protocol opens. Any one thread.

#include <filesystem>
#include <string>
#include <vector>

#include "common/time/Clock.h"
#include "thermodesk/log/ErrorLog.h"

namespace thermodesk {

struct ProtocolOwner {
    std::filesystem::path folder;  // where the device's protocols go
    std::string prefix;            // "AAZS": address, work zone and heating section as in the file names
};

// The owner of the protocols of a device with this writer folder (UTF-8, as PrtclDir) and numbers.
ProtocolOwner OwnerOf(const std::string& prtclDir, std::uint8_t address, std::uint8_t workZone,
                      std::uint8_t heatSection);

// Seals every unsealed protocol of `owners`; a failure is said on `log` and costs only that file.
// Returns how many were sealed.
std::size_t SealRecoveredProtocols(const std::vector<ProtocolOwner>& owners,
                                   const timekeeping::WallClock& clock, ErrorLog& log);

}  // namespace thermodesk
