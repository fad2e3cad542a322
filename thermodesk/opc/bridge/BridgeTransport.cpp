#include "thermodesk/opc/bridge/BridgeTransport.h"

#include <chrono>

#include "common/process/PipedChild.h"
#include "thermodesk/opc/bridge/BridgeMessages.h"

namespace thermodesk::opc::bridge {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kDefaultPort[] = ":4840";
constexpr char kScheme[] = "opc.tcp://";
// The bridge gives up on a request well before these.
constexpr std::chrono::seconds kStartTimeout{20};
constexpr std::chrono::seconds kConnectTimeout{35};
constexpr std::chrono::seconds kRequestTimeout{5};

}  // namespace

std::string EndpointOf(const std::string& host) {
    if (host.empty()) return std::string(kScheme) + "localhost" + kDefaultPort;
    if (host.rfind(kScheme, 0) == 0) return host;
    return kScheme + host + kDefaultPort;
}

// One bridge process and its requests.
class BridgeProcess final {
public:
    explicit BridgeProcess(const BridgeSettings& settings) {
        process::ChildSpec spec;
        spec.argv = {"node", settings.script.string(), "--pki", settings.pkiFolder.string()};
        spec.setEnv = {{"NODEOPCUA_LOG_LEVEL", "3"}};
        spec.unsetEnv = {"DEBUG"};
        child_ = process::PipedChild::Start(spec);
        if (!child_) return;
        const auto deadline = Clock::now() + kStartTimeout;
        while (auto line = child_->ReadLine(deadline)) {
            if (line->find("\"ready\"") != std::string::npos) return;
        }
        child_.reset();
    }

    bool Alive() const { return child_ && !child_->Ended(); }

    // The answer to `request`, or nullopt; a bridge that does not answer in time is done for.
    std::optional<Answer> Ask(Json request, std::chrono::seconds timeout) {
        if (!Alive()) return std::nullopt;
        const std::uint64_t id = nextId_++;
        request["id"] = id;
        const auto deadline = Clock::now() + timeout;
        if (!child_->WriteLine(request.dump(-1, ' ', false, Json::error_handler_t::replace), deadline)) {
            Drop();
            return std::nullopt;
        }
        while (auto line = child_->ReadLine(deadline)) {
            auto answer = ParseAnswer(*line);
            if (answer && answer->id == id) return answer;  // older answers are late: dropped
        }
        Drop();
        return std::nullopt;
    }

    // ok=true of a request, or false.
    bool Succeeds(Json request, std::chrono::seconds timeout = kRequestTimeout) {
        const auto answer = Ask(std::move(request), timeout);
        return answer && answer->ok;
    }

private:
    void Drop() {
        if (child_) child_->Kill();
        child_.reset();
    }

    std::unique_ptr<process::PipedChild> child_;
    std::uint64_t nextId_ = 1;
};

namespace {

class BridgeGroup final : public OpcGroup {
public:
    BridgeGroup(std::shared_ptr<BridgeProcess> bridge, std::uint32_t rate) : bridge_(std::move(bridge)), rate_(rate) {}
    ~BridgeGroup() override { bridge_->Succeeds({{"op", "ungroup"}}); }

    std::uint32_t RevisedUpdateRate() const override { return rate_; }

    std::optional<OpcItemHandle> AddItem(const std::string& itemId, bool active) override {
        const auto answer = bridge_->Ask({{"op", "add"}, {"item", itemId}, {"active", active}}, kRequestTimeout);
        if (!answer || !answer->ok) return std::nullopt;
        const auto handle = answer->body.find("handle");
        if (handle == answer->body.end() || !handle->is_number_unsigned()) return std::nullopt;
        const auto value = handle->get<std::uint64_t>();
        if (value == 0 || value > 0xFFFFFFFFu) return std::nullopt;
        return static_cast<OpcItemHandle>(value);
    }

    bool RemoveItem(OpcItemHandle item) override { return bridge_->Succeeds({{"op", "remove"}, {"handle", item}}); }

    bool SetActiveState(OpcItemHandle item, bool active) override {
        return bridge_->Succeeds({{"op", "active"}, {"handle", item}, {"active", active}});
    }

    std::optional<OpcItemState> Read(OpcItemHandle item, OpcDataSource source) override {
        const auto answer = bridge_->Ask(
            {{"op", "read"}, {"handle", item}, {"source", source == OpcDataSource::Device ? "device" : "cache"}},
            kRequestTimeout);
        if (!answer || !answer->ok) return std::nullopt;
        return DecodeItemState(answer->body);
    }

    bool Write(OpcItemHandle item, const OpcVariant& value) override {
        if (TypeName(value.type).empty()) return false;
        Json request = EncodeValue(value);
        request["op"] = "write";
        request["handle"] = item;
        return bridge_->Succeeds(std::move(request));
    }

private:
    std::shared_ptr<BridgeProcess> bridge_;
    const std::uint32_t rate_;
};

class BridgeServer final : public OpcServer {
public:
    explicit BridgeServer(std::shared_ptr<BridgeProcess> bridge) : bridge_(std::move(bridge)) {}
    ~BridgeServer() override { bridge_->Succeeds({{"op", "disconnect"}}); }

    bool GetStatus() override { return bridge_->Succeeds({{"op", "status"}}); }
    bool HasItemProperties() const override { return true; }

    OpcItemProperties ProbeItem(const std::string& itemId) override {
        const auto answer = bridge_->Ask({{"op", "probe"}, {"item", itemId}}, kRequestTimeout);
        if (!answer || !answer->ok) return {};
        return DecodeProperties(answer->body);
    }

    std::unique_ptr<OpcGroup> AddGroup(std::uint32_t updateRateMs) override {
        const auto answer = bridge_->Ask({{"op", "group"}, {"rate", updateRateMs}}, kRequestTimeout);
        if (!answer || !answer->ok) return nullptr;
        std::uint32_t revised = updateRateMs;
        if (const auto rate = answer->body.find("rate"); rate != answer->body.end() && rate->is_number()) {
            const double value = rate->get<double>();
            if (value >= 1 && value <= 3600000) revised = static_cast<std::uint32_t>(value);
        }
        return std::make_unique<BridgeGroup>(bridge_, revised);
    }

private:
    std::shared_ptr<BridgeProcess> bridge_;
};

}  // namespace

BridgeTransport::BridgeTransport(BridgeSettings settings) : settings_(std::move(settings)) {}

BridgeTransport::~BridgeTransport() = default;

std::shared_ptr<BridgeProcess> BridgeTransport::ProcessFor(const std::string& endpoint) {
    auto& process = processes_[endpoint];
    if (!process || !process->Alive()) process = std::make_shared<BridgeProcess>(settings_);
    return process;
}

OpcConnection BridgeTransport::Connect(const OpcServerAddress& address) {
    const std::string endpoint = EndpointOf(address.host);
    auto bridge = ProcessFor(endpoint);
    const bool anonymous = address.user.empty() || address.user == "0";
    Json request{{"op", "connect"},
                 {"endpoint", endpoint},
                 {"user", anonymous ? std::string() : address.user},
                 {"password", anonymous ? std::string() : address.password},
                 {"security", settings_.security},
                 {"namespace", settings_.opcNamespace}};
    const auto answer = bridge->Ask(std::move(request), kConnectTimeout);
    if (answer && answer->ok) return {std::make_unique<BridgeServer>(bridge), OpcConnectFailure::Unreachable};
    const bool refused = answer && answer->body.value("error", std::string()) == "session";
    return {nullptr, refused ? OpcConnectFailure::NoServerInterface : OpcConnectFailure::Unreachable};
}

}  // namespace thermodesk::opc::bridge
