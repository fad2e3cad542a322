#include "thermodesk/opc/OpcDriver.h"

namespace thermodesk::opc {
namespace {

OpcClientSetup ClientSetup(OpcTransport* transport, const OpcSetup& setup,
                           std::function<void(std::string_view)> log) {
    OpcClientSetup client;
    client.transport = transport;
    client.programFile = setup.programFile;
    client.onTagFileMissing = setup.onTagFileMissing;
    client.log = std::move(log);
    return client;
}

}  // namespace

OpcDriver::OpcDriver(OpcSetup setup, PassHost& host, std::int32_t stationId, LockedString& alertText,
                     std::function<void(std::string_view)> log)
    : transport_(std::move(setup.transport)),
      programFile_(setup.programFile),
      stationId_(stationId),
      client_(ClientSetup(transport_.get(), setup, std::move(log))),
      pass_(client_, host, stationId_, alertText) {}

std::function<PassOutcome(std::stop_token)> OpcDriver::ThreadPass() {
    return [this, started = false](std::stop_token stop) mutable {
        if (!started) {
            if (!ready_.Wait(stop)) return PassOutcome::Idle;
            if (!client_.Init()) return PassOutcome::Finished;
            pass_.SubscribeAll();
            started = true;
        }
        if (client_.FormStatus(stop)) pass_.SubscribeAll();
        return pass_.Run(stop);
    };
}

bool OpcDriver::WriteTagFile(const OpcServerLogin& login, std::span<const std::string> systemNames) const {
    return WriteOpcTagFile(OpcTagFilePath(programFile_), login, systemNames);
}

}  // namespace thermodesk::opc
