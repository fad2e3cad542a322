#pragma once
// The in-process simulated OPC server of the client tests: plantsim's register controllers behind an
// OpcTransport, with switches for what a real server may do (refuse the connection, lack the property
// interface, stop answering its status request, refuse a group or an item, fail a write) and a record of
// every call that changed something. Reads from the cache and from the device both ask the controller.
// One test thread uses it.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "plantsim/model/Plant.h"
#include "plantsim/opcua/OpcTagSpace.h"
#include "thermodesk/opc/OpcTransport.h"

namespace opc_testing {

struct ServerSwitches {
    bool reachable = true;
    bool sessionRefused = false;  // reached, but no server object
    bool hasProperties = true;
    bool statusAnswers = true;
    bool groupRefused = false;
    std::set<std::string> refusedItems;   // AddItems refuses them
    std::set<std::string> failingWrites;  // Write fails
    std::set<std::string> failingReads;   // Read fails
    // Probe results replacing the plant's own for an item.
    std::map<std::string, thermodesk::opc::OpcItemProperties> properties;
};

// What reached the server, in order: "write ITEM VALUE", "add ITEM", "remove ITEM", "active ITEM 0|1",
// "connect HOST|PROGID", "group".
using CallLog = std::vector<std::string>;

class SimulatedOpcServer final : public thermodesk::opc::OpcTransport {
  public:
    // A plant of register controllers; `systems` names them.
    SimulatedOpcServer(plantsim::Plant& plant, std::vector<plantsim::opcua::OpcSystem> systems);

    thermodesk::opc::OpcConnection Connect(const thermodesk::opc::OpcServerAddress& address) override;
    // "sim://HOST" ("sim://localhost" for the local server).
    std::string Endpoint(const thermodesk::opc::OpcServerAddress& address) const override;
    void StopOn(const std::stop_token&) override {}

    ServerSwitches switches;
    CallLog calls;
    // Requests that probed or added items, and the items probed in all.
    int probeRequests = 0;
    int addRequests = 0;
    std::size_t probedItems = 0;
    plantsim::opcua::OpcTagSpace& Tags() { return tags_; }
    // Items currently in a group (item IDs), in the order they were added.
    std::vector<std::string> GroupItems() const;
    // Writes of `itemId` that reached the plant, as "VALUE" texts.
    std::vector<std::string> WritesOf(const std::string& itemId) const;

    // The value type of a tag kind as the client sees it.
    static thermodesk::opc::VarType VarTypeOf(plantsim::opcua::TagKind kind);

  private:
    class Server;
    class Group;

    plantsim::opcua::OpcTagSpace tags_;
    std::map<thermodesk::opc::OpcItemHandle, std::string> items_;  // of the live group
    thermodesk::opc::OpcItemHandle nextHandle_ = 1;
};

// A transport that a kernel can own while the test keeps the simulated server: every call goes through.
class ForwardingTransport final : public thermodesk::opc::OpcTransport {
  public:
    explicit ForwardingTransport(thermodesk::opc::OpcTransport& to) : to_(to) {}
    thermodesk::opc::OpcConnection Connect(const thermodesk::opc::OpcServerAddress& address) override {
        return to_.Connect(address);
    }
    std::string Endpoint(const thermodesk::opc::OpcServerAddress& address) const override {
        return to_.Endpoint(address);
    }
    void StopOn(const std::stop_token& stop) override { to_.StopOn(stop); }

  private:
    thermodesk::opc::OpcTransport& to_;
};

}  // namespace opc_testing
