#pragma once
// ThermoDesk in OPC mode, as the kernel holds it: the transport, the one OPC client of the program, the
// OPC pass, OpcReady and this station's id. Each polling thread gets its own pass function, which first
// waits for OpcReady, initialises the client (ending the thread when that fails; the watchdog starts a new
// one) and adds every enabled device's items, then runs FormStatus and one OpcPass per turn. After a
// reconnection the items are added again at once (the client of old left them out until a device was
// switched off and on, so reads never recovered).
// Threads: construction, destruction and the setters on the kernel's thread; the pass functions on the
// polling thread, one at a time.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "thermodesk/link/SerialPass.h"
#include "thermodesk/model/LockedString.h"
#include "thermodesk/opc/OpcPass.h"
#include "thermodesk/opc/OpcReadyFlag.h"
#include "thermodesk/opc/OpcTagFileWriter.h"
#include "thermodesk/opc/OpcTransport.h"
#include "thermodesk/opc/TOPCClient.h"

namespace thermodesk::opc {

struct OpcSetup {
    std::unique_ptr<OpcTransport> transport;  // required for OPC mode
    std::filesystem::path programFile;        // the executable: the tag file lies beside it
    std::function<void()> onTagFileMissing;   // the program shows its message and ends
};

class OpcDriver final {
public:
    // `log` writes the error log; `alertText` is the program-wide alert text; both outlive the driver.
    OpcDriver(OpcSetup setup, PassHost& host, std::int32_t stationId, LockedString& alertText,
              std::function<void(std::string_view)> log);
    OpcDriver(const OpcDriver&) = delete;
    OpcDriver& operator=(const OpcDriver&) = delete;

    // The pass function of one new polling thread.
    std::function<PassOutcome(std::stop_token)> ThreadPass();

    // The tag file beside the program; false when it could not be written.
    bool WriteTagFile(const OpcServerLogin& login, std::span<const std::string> systemNames) const;
    void SetReady() { ready_.Set(); }
    bool Ready() const { return ready_.IsSet(); }
    void SetStationId(std::int32_t id) { stationId_.store(id); }
    std::int32_t StationId() const { return stationId_.load(); }

    // Commands performed and failed; any thread.
    std::uint64_t Commands() const { return pass_.Commands(); }
    std::uint64_t FailedCommands() const { return pass_.FailedCommands(); }

private:
    std::unique_ptr<OpcTransport> transport_;
    const std::filesystem::path programFile_;
    std::atomic<std::int32_t> stationId_;
    OpcReadyFlag ready_;
    TOPCClient client_;
    OpcPass pass_;
};

}  // namespace thermodesk::opc
