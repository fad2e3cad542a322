/*
 * Builds the OPC client and the OPC pass over one transport and gives each polling thread its own
 * pass function. The client and the pass both get the driver's link report, so report_ is
 * declared, and therefore built, before them. Each returned function binds the transport to its
 * thread's stop token once, then initialises the client and subscribes once. After that, on each
 * turn it refreshes the server status and runs one pass.
 */
#include "thermodesk/opc/OpcDriver.h"

#include "common/time/Pause.h"

namespace thermodesk::opc {
namespace {

OpcClientSetup ClientSetup(OpcTransport* transport, const OpcSetup& setup, OpcLinkReport& report) {
    OpcClientSetup client;
    client.transport = transport;
    client.programFile = setup.programFile;
    client.onTagFileMissing = setup.onTagFileMissing;
    client.report = &report;
    client.heartbeat = setup.heartbeat;
    return client;
}

}  // namespace

OpcDriver::OpcDriver(OpcSetup setup, PassHost& host, std::int32_t stationId, LockedString& alertText,
                     std::function<void(std::string_view)> log)
    : transport_(std::move(setup.transport)),
      programFile_(setup.programFile),
      stationId_(stationId),
      pause_(setup.pause),
      now_(setup.now),
      report_(std::move(log)),
      client_(ClientSetup(transport_.get(), setup, report_)),
      pass_(client_, host, stationId_, alertText, OpcPassHooks{{}, setup.heartbeat, &report_}) {
    // Empty hooks are replaced by the stop-aware pause and the steady clock, so pause_ and now_
    // can always be called.
    if (!pause_)
        pause_ = [](std::chrono::milliseconds pause, std::stop_token stop) {
            timekeeping::PauseUnlessStopped(pause, stop);
        };
    if (!now_) now_ = [] { return std::chrono::steady_clock::now(); };
}

OpcDriver::~OpcDriver() {
    // The polling thread has ended: closing down may wait for the server to let go (briefly).
    transport_->StopOn({});
}

std::function<PassOutcome(std::stop_token)> OpcDriver::ThreadPass() {
    // The captured flags belong to this one function object. A new thread's function therefore
    // starts over: binding, Init and the first subscription happen once per thread.
    return [this, started = false, bound = false,
            statusAsked = std::chrono::steady_clock::time_point{}](std::stop_token stop) mutable {
        if (!bound) {
            transport_->StopOn(stop);
            bound = true;
        }
        if (!started) {
            if (!ready_.Wait(stop)) return PassOutcome::Idle;
            if (!client_.Init(stop)) {
                // If the tables were built but Init still failed, the server was not reached and
                // Init is tried again after the pause. Without tables there is nothing to retry,
                // so the thread finishes.
                if (!client_.TablesBuilt()) return PassOutcome::Finished;  // no tag file: the program ends
                pause_(kInitRetryPause, stop);
                return PassOutcome::Idle;
            }
            pass_.SubscribeAll(stop);
            started = true;
            statusAsked = now_();
        }
        // While the link is down the status is asked on every turn; while it is up, at most once
        // per kStatusPeriod. When FormStatus returns true, every enabled device's items are
        // subscribed again.
        if (!client_.Linked() || now_() - statusAsked >= kStatusPeriod) {
            statusAsked = now_();
            if (client_.FormStatus(stop)) pass_.SubscribeAll(stop);
        }
        return pass_.Run(stop);
    };
}

bool OpcDriver::WriteTagFile(const OpcServerLogin& login, std::span<const std::string> systemNames,
                             std::string* reason) const {
    return WriteOpcTagFile(TagFile(), login, systemNames, reason);
}

void OpcDriver::ForgetTables() {
    // No thread runs: the old servers may take their short while to let go.
    transport_->StopOn({});
    client_.Reset();
}

std::filesystem::path OpcDriver::TagFile() const {
    return OpcTagFilePath(programFile_);
}

}  // namespace thermodesk::opc
