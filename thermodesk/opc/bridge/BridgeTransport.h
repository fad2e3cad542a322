#pragma once
// OPC UA through bridge processes (bridge.js on Node.js with node-opcua), one per server endpoint, spoken
// to in JSON lines (BridgeMessages). How the client's notions map:
//   server    host empty -> opc.tcp://localhost:4840; a host name or address -> opc.tcp://HOST:4840; a text
//             beginning with opc.tcp:// -> used as it stands
//   item      the NodeId ns=N;s=<item ID>, N from the setting OpcNamespace (a number, or a namespace URI
//             looked up at connection)
//   group     a session's subscription at the group's rate; a read from the cache is the subscription's
//             last value (or a read at most a second old), a read from the device one of age 0
//   status    the server's ServerStatus/State is Running
//   log-on    user empty or "0": anonymous; otherwise user name and password. The password reaches the
//             bridge on its standard input only, never on its command line or in a log.
// A bridge that dies, or does not answer a request in time, is killed: its requests fail, and the next
// connection starts a new one. A stop request kills a bridge that is busy with a request. Writes are sent
// once; the bridge answers at once while its link is down, and closes the session of a write that timed
// out before it answers, so that the write cannot land after the failure was reported.
// Threads: one thread at a time (the polling thread).

#include <filesystem>
#include <map>
#include <memory>
#include <stop_token>
#include <string>

#include "thermodesk/opc/OpcTransport.h"

namespace thermodesk::opc::bridge {

struct BridgeSettings {
    std::filesystem::path script;     // bridge.js
    std::filesystem::path pkiFolder;  // the bridge's certificate store
    std::string opcNamespace = "1";   // setting OpcNamespace
    std::string security = "None";    // setting OpcSecurity: None, Sign or SignAndEncrypt
};

// The endpoint URL of a host as the tag file names it.
std::string EndpointOf(const std::string& host);

class BridgeProcess;

class BridgeTransport final : public OpcTransport {
  public:
    explicit BridgeTransport(BridgeSettings settings);
    ~BridgeTransport() override;

    OpcConnection Connect(const OpcServerAddress& address) override;
    std::string Endpoint(const OpcServerAddress& address) const override;
    void StopOn(const std::stop_token& stop) override;

  private:
    std::shared_ptr<BridgeProcess> ProcessFor(const std::string& endpoint);

    const BridgeSettings settings_;
    std::shared_ptr<std::stop_token> stop_;  // the polling thread's, shared with the processes
    std::map<std::string, std::shared_ptr<BridgeProcess>> processes_;  // by endpoint
};

}  // namespace thermodesk::opc::bridge
