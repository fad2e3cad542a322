#pragma once
// What the OPC client needs from the platform, one operation per call of the classic OPC interfaces the
// client was designed around: create and connect a server, its status, one group with its update rate,
// the item property probe, adding and removing items, their active state, and synchronous reads (from
// the group's cache or from the device) and writes. Two implementations: OPC UA through a bridge process
// (BridgeTransport) and an in-process simulated server for tests.
//
// Every call returns within a bounded time, and at once when the polling thread is asked to stop (StopOn);
// failures are results, never exceptions. A write is sent at most once: a transport never queues or
// repeats one. Probing and adding items take many items per request, so that a plant of thousands of
// items connects in a few requests.
// Threads: one thread at a time per transport and the objects it made (the polling thread).

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "thermodesk/opc/OpcVariant.h"

namespace thermodesk::opc {

using OpcItemHandle = std::uint32_t;  // 0 is never a valid handle
using OpcTime = std::chrono::system_clock::time_point;

inline constexpr std::uint32_t kAccessReadable = 1;
inline constexpr std::uint32_t kAccessWritable = 2;

// The four properties the client probes; a property the server could not give is nullopt.
struct OpcItemProperties {
    std::optional<OpcVariant> value;            // the item's value: its type and array size
    std::optional<std::uint32_t> accessRights;  // kAccessReadable | kAccessWritable
    std::optional<float> highEU;
    std::optional<float> lowEU;
};

struct OpcItemState {
    OpcVariant value;
    std::uint16_t quality = 0;  // low byte of the OPC quality: 192 good
    OpcTime timeStamp{};
};

enum class OpcDataSource { Cache, Device };

// A group of items on one server.
class OpcGroup {
  public:
    virtual ~OpcGroup() = default;  // removes the group from the server
    virtual std::uint32_t RevisedUpdateRate() const = 0;
    // One handle per item, in order; nullopt where the server refuses the item (an unknown item ID, for
    // example). All nullopt when the request failed.
    virtual std::vector<std::optional<OpcItemHandle>> AddItems(std::span<const std::string> itemIds,
                                                               bool active) = 0;
    virtual bool RemoveItem(OpcItemHandle item) = 0;
    virtual bool SetActiveState(OpcItemHandle item, bool active) = 0;
    // nullopt when the call failed or the item has no good value.
    virtual std::optional<OpcItemState> Read(OpcItemHandle item, OpcDataSource source) = 0;
    virtual bool Write(OpcItemHandle item, const OpcVariant& value) = 0;
};

class OpcServer {
  public:
    virtual ~OpcServer() = default;  // releases the server
    // True when the server answered its status request.
    virtual bool GetStatus() = 0;
    // Servers may lack the property interface; the client then keeps its defaults.
    virtual bool HasItemProperties() const = 0;
    // One entry per item, in order; empty entries when the request failed.
    virtual std::vector<OpcItemProperties> ProbeItems(std::span<const std::string> itemIds) = 0;
    // nullptr when the server refuses the group.
    virtual std::unique_ptr<OpcGroup> AddGroup(std::uint32_t updateRateMs) = 0;
};

// The server as the tag file names it.
struct OpcServerAddress {
    std::string host;  // empty: this computer
    std::string progId;
    std::string user;
    std::string password;
};

enum class OpcConnectFailure {
    Unreachable,        // the server could not be created or reached
    NoServerInterface,  // reached, but it would not serve us (session refused)
};

struct OpcConnection {
    std::unique_ptr<OpcServer> server;  // nullptr on failure
    OpcConnectFailure failure = OpcConnectFailure::Unreachable;
    std::string reason;  // why it failed, as the server or the system said it
};

class OpcTransport {
  public:
    virtual ~OpcTransport() = default;
    virtual OpcConnection Connect(const OpcServerAddress& address) = 0;
    // Where `address` leads, as the log and the status name it (an endpoint URL).
    virtual std::string Endpoint(const OpcServerAddress& address) const = 0;
    // Calls made once `stop` is requested, and a call waiting when it is, end at once as failures. Each new
    // polling thread gives its own; an empty token lets calls run to their time-outs (closing down).
    virtual void StopOn(const std::stop_token& stop) = 0;
};

}  // namespace thermodesk::opc
