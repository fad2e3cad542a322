#pragma once
// ThermoDesk in OPC mode, as the kernel holds it: the transport, the one OPC client of the program, the
// OPC pass, OpcReady, this station's id and the link report. Each polling thread gets its own pass
// function, which first waits for OpcReady, initialises the client and adds every enabled device's items,
// then runs FormStatus (at most once a second while the link is up) and one OpcPass per turn. An Init that
// cannot reach the server is tried again a second later by the same thread (the thread ends only when the tag
// file is missing). After a reconnection the items are added again at once (the client of old left them out
// until a device was switched off and on, so reads never recovered). Every wait ends on the thread's stop
// request, and long steps give the heartbeat as they go. Threads: construction, destruction and the setters
// on the kernel's thread; the pass functions on the polling thread, one at a time.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "thermodesk/model/LockedString.h"
#include "thermodesk/opc/OpcLinkReport.h"
#include "thermodesk/opc/OpcPass.h"
#include "thermodesk/opc/OpcReadyFlag.h"
#include "thermodesk/opc/OpcTagFileWriter.h"
#include "thermodesk/opc/OpcTransport.h"
#include "thermodesk/opc/TOPCClient.h"
#include "thermodesk/polling/PassHost.h"

namespace thermodesk::opc {

struct OpcSetup {
    std::unique_ptr<OpcTransport> transport;  // required for OPC mode
    // The program's name in the settings file's folder: the tag file is this with ".opc".
    std::filesystem::path programFile;
    std::function<void()> onTagFileMissing;  // the program shows its message and ends
    std::function<void()> heartbeat;         // the polling thread is still turning (inside long steps)
    // The pause before Init is tried again, and the clock of the status requests; tests pass their own.
    std::function<void(std::chrono::milliseconds, std::stop_token)> pause;
    std::function<std::chrono::steady_clock::time_point()> now;
};

inline constexpr std::chrono::milliseconds kInitRetryPause{1000};
// The server's status is asked at most this often while the link is up: every request of a command would
// otherwise cost one more round trip. A lost link shows in the requests' own failures meanwhile.
inline constexpr std::chrono::milliseconds kStatusPeriod{1000};

class OpcDriver final {
  public:
    // `log` writes the error log; `alertText` is the program-wide alert text; both outlive the driver.
    OpcDriver(OpcSetup setup, PassHost& host, std::int32_t stationId, LockedString& alertText,
              std::function<void(std::string_view)> log);
    OpcDriver(const OpcDriver&) = delete;
    OpcDriver& operator=(const OpcDriver&) = delete;

    // The pass function of one new polling thread.
    std::function<PassOutcome(std::stop_token)> ThreadPass();

    ~OpcDriver();

    // The tag file; false when it could not be written, with the system's reason in `reason`.
    bool WriteTagFile(const OpcServerLogin& login, std::span<const std::string> systemNames,
                      std::string* reason = nullptr) const;
    std::filesystem::path TagFile() const;
    // The tag file was written anew for another login: the next polling thread builds the client's tables
    // from it and connects afresh. Only while no polling thread runs.
    void ForgetTables();
    void SetReady() { ready_.Set(); }
    bool Ready() const { return ready_.IsSet(); }
    void SetStationId(std::int32_t id) { stationId_.store(id); }
    std::int32_t StationId() const { return stationId_.load(); }

    // Commands performed and failed; any thread.
    std::uint64_t Commands() const { return pass_.Commands(); }
    std::uint64_t FailedCommands() const { return pass_.FailedCommands(); }
    // The link in one line for the status header and the status bar; any thread.
    std::string LinkText() const { return report_.Text(); }

  private:
    std::unique_ptr<OpcTransport> transport_;
    const std::filesystem::path programFile_;
    std::atomic<std::int32_t> stationId_;
    OpcReadyFlag ready_;
    std::function<void(std::chrono::milliseconds, std::stop_token)> pause_;
    std::function<std::chrono::steady_clock::time_point()> now_;
    OpcLinkReport report_;
    TOPCClient client_;
    OpcPass pass_;
};

}  // namespace thermodesk::opc
