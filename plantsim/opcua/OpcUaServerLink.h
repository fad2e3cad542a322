#pragma once
// The simulated plant behind an OPC UA server: server.js (Node.js with node-opcua) serves the tags of an
// OpcTagSpace at an endpoint, and this side, the model, feeds it. Every 200 ms the values that changed go
// to the server; a client's write comes here, is carried out on the controller and answered with the
// system's fresh values, so a read after a write sees its effect. Unplugging stops the server until the
// cable is "back". Console commands of this link:
//   bad ITEM | good ITEM     a tag goes bad (its reads and writes fail) or recovers
//   owner ADDR|SYSTEM N      another station's claim: N written to the controller's owner tag
//   stall MS                 a slow server: each write is carried out and answered MS ms after it came
//                            (0: at once again)
// With `traceWrites` every write a client makes is printed as "write ITEM VALUE" when it is carried out,
// and every client connection that closes as "channel closed".
// Not thread-safe: the simulator's loop only.

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "common/process/PipedChild.h"
#include "plantsim/app/SimulatedLink.h"
#include "plantsim/opcua/OpcTagSpace.h"

namespace plantsim::opcua {

struct OpcUaServerSettings {
    std::string endpoint;             // opc.tcp://HOST:PORT
    std::filesystem::path script;     // server.js
    std::filesystem::path pkiFolder;  // the server's certificate store
    bool traceWrites = false;
};

// Where plantsim finds server.js and keeps the server's certificates.
std::filesystem::path ServerScriptOf(const std::filesystem::path& executable);
std::filesystem::path ServerPkiFolder();

class OpcUaServerLink final : public SimulatedLink {
  public:
    static constexpr std::chrono::milliseconds kPushInterval{200};

    OpcUaServerLink(OpcTagSpace& tags, OpcUaServerSettings settings);
    ~OpcUaServerLink() override;

    void Connect() override;
    std::string Where() const override { return settings_.endpoint; }
    int Fd() const override { return server_ ? server_->OutputFd() : -1; }
    std::optional<Clock::time_point> NextDeadline() const override;
    void OnReadable(Clock::time_point now) override;
    LinkEvent OnTime(Clock::time_point now) override;
    void Unplug(Clock::time_point backAt) override;
    std::optional<CommandOutcome> Command(std::string_view line) override;

  private:
    using Values = std::map<std::string, std::optional<TagValue>>;
    struct HeldWrite {
        Clock::time_point due;
        std::uint64_t id;
        std::string item;
        TagValue value;
    };

    void Send(const std::string& line);
    void OnServerLine(const std::string& line);
    void AnswerWrite(std::uint64_t id, const std::string& item, const TagValue& value);
    // The values of `system` (every system when empty) that differ from what the server has.
    Values Changes(const std::string& system);
    void PushValues(std::string_view op, const Values& values, std::optional<std::uint64_t> writeId = {},
                    bool ok = false);

    OpcTagSpace& tags_;
    const OpcUaServerSettings settings_;
    std::unique_ptr<process::PipedChild> server_;
    std::map<std::string, std::optional<TagValue>> sent_;
    Clock::time_point nextPush_{};
    std::optional<Clock::time_point> backAt_;
    std::chrono::milliseconds stall_{0};
    std::deque<HeldWrite> held_;  // in the order they came, so due in that order
    LinkEvent pending_;
};

}  // namespace plantsim::opcua
