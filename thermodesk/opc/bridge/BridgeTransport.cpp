/*
 * Runs one bridge process per endpoint and turns OpcTransport, OpcServer and OpcGroup calls into
 * JSON requests to it. BridgeTransport keeps the processes by endpoint and replaces a dead one on
 * the next Connect. BridgeServer and BridgeGroup share the process through shared_ptr, so it lives
 * as long as any of them. Every request passes through BridgeProcess::Ask, which numbers it, waits
 * in short slices for the matching answer, and kills the process on a timeout, a failed write or a
 * stop. The stop token is shared by pointer, so StopOn reaches processes already started.
 */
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
// A write that times out in the bridge is answered after its session is closed.
constexpr std::chrono::seconds kWriteTimeout{10};
// A probe or add of a whole batch: the bridge's own limit is lower.
constexpr std::chrono::seconds kBatchTimeout{20};
// Closing down waits no longer than this for the server to let go of the group and the session.
constexpr std::chrono::milliseconds kTeardownTimeout{700};
// How often a wait looks at the stop request.
constexpr std::chrono::milliseconds kStopSlice{50};

Json ItemList(std::span<const std::string> itemIds) {
    Json list = Json::array();
    for (const std::string& item : itemIds) list.push_back(item);
    return list;
}

constexpr char kNoBridgeReason[] = "мост OPC UA не запущен (node bridge.js)";
constexpr char kBridgeSilentReason[] = "мост OPC UA не ответил";

}  // namespace

std::string EndpointOf(const std::string& host) {
    if (host.empty()) return std::string(kScheme) + "localhost" + kDefaultPort;
    if (host.rfind(kScheme, 0) == 0) return host;
    return kScheme + host + kDefaultPort;
}

// One bridge process and its requests. A stop request ends a wait at once: the bridge is killed, so a
// request under way dies with its session instead of finishing behind our back.
class BridgeProcess final {
  public:
    // Waits up to kStartTimeout for a line containing "ready" and skips other lines before it. If
    // node cannot start, child_ stays null. If it ends, stays silent or is stopped first, it is
    // killed, so Alive() is false afterwards.
    BridgeProcess(const BridgeSettings& settings, std::shared_ptr<const std::stop_token> stop)
        : stop_(std::move(stop)) {
        process::ChildSpec spec;
        spec.argv = {"node", settings.script.string(), "--pki", settings.pkiFolder.string()};
        spec.setEnv = {{"NODEOPCUA_LOG_LEVEL", "3"}};
        spec.unsetEnv = {"DEBUG"};
        child_ = process::PipedChild::Start(spec);
        if (!child_) return;
        const auto deadline = Clock::now() + kStartTimeout;
        while (auto line = ReadLine(deadline)) {
            if (line->find("\"ready\"") != std::string::npos) return;
        }
        Drop();
    }

    bool Alive() const { return child_ && !child_->Ended(); }

    // The answer to `request`, or nullopt; a bridge that does not answer in time is done for.
    template <typename Duration>
    std::optional<Answer> Ask(Json request, Duration timeout) {
        if (!Alive() || stop_->stop_requested()) return std::nullopt;
        const std::uint64_t id = nextId_++;
        request["id"] = id;
        const auto deadline = Clock::now() + timeout;
        // The replace handler turns invalid UTF-8 in item IDs or passwords into replacement
        // characters instead of throwing.
        if (!child_->WriteLine(request.dump(-1, ' ', false, Json::error_handler_t::replace), deadline)) {
            Drop();
            return std::nullopt;
        }
        while (auto line = ReadLine(deadline)) {
            auto answer = ParseAnswer(*line);
            if (answer && answer->id == id) return answer;  // older answers are late: dropped
        }
        Drop();
        return std::nullopt;
    }

    // ok=true of a request, or false.
    template <typename Duration = std::chrono::seconds>
    bool Succeeds(Json request, Duration timeout = kRequestTimeout) {
        const auto answer = Ask(std::move(request), timeout);
        return answer && answer->ok;
    }

  private:
    // The next line by `deadline`; nullopt at the deadline, at the end of the output or on a stop request.
    std::optional<std::string> ReadLine(Clock::time_point deadline) {
        // Each read waits at most kStopSlice, so a stop request is noticed promptly even while the
        // child is silent.
        while (child_ && !stop_->stop_requested()) {
            const auto slice = std::min(deadline, Clock::now() + kStopSlice);
            if (auto line = child_->ReadLine(slice)) return line;
            if (child_->Ended() || Clock::now() >= deadline) return std::nullopt;
        }
        return std::nullopt;
    }

    // Resetting child_ makes Alive() false for every holder of this process.
    void Drop() {
        if (child_) child_->Kill();
        child_.reset();
    }

    std::shared_ptr<const std::stop_token> stop_;
    std::unique_ptr<process::PipedChild> child_;
    std::uint64_t nextId_ = 1;
};

namespace {

class BridgeGroup final : public OpcGroup {
  public:
    BridgeGroup(std::shared_ptr<BridgeProcess> bridge, std::uint32_t rate)
        : bridge_(std::move(bridge)), rate_(rate) {}
    // Asks the bridge to drop the subscription, waits at most kTeardownTimeout and ignores the
    // result.
    ~BridgeGroup() override { bridge_->Succeeds({{"op", "ungroup"}}, kTeardownTimeout); }

    std::uint32_t RevisedUpdateRate() const override { return rate_; }

    std::vector<std::optional<OpcItemHandle>> AddItems(std::span<const std::string> itemIds,
                                                       bool active) override {
        const auto answer =
            bridge_->Ask({{"op", "add"}, {"items", ItemList(itemIds)}, {"active", active}}, kBatchTimeout);
        // A failed request gives one nullopt per item, so the result always matches itemIds in
        // length.
        if (!answer || !answer->ok) return std::vector<std::optional<OpcItemHandle>>(itemIds.size());
        return DecodeHandles(answer->body, itemIds.size());
    }

    bool RemoveItem(OpcItemHandle item) override {
        return bridge_->Succeeds({{"op", "remove"}, {"handle", item}});
    }

    bool SetActiveState(OpcItemHandle item, bool active) override {
        return bridge_->Succeeds({{"op", "active"}, {"handle", item}, {"active", active}});
    }

    std::optional<OpcItemState> Read(OpcItemHandle item, OpcDataSource source) override {
        const auto answer = bridge_->Ask({{"op", "read"},
                                          {"handle", item},
                                          {"source", source == OpcDataSource::Device ? "device" : "cache"}},
                                         kRequestTimeout);
        if (!answer || !answer->ok) return std::nullopt;
        return DecodeItemState(answer->body);
    }

    bool Write(OpcItemHandle item, const OpcVariant& value) override {
        // Types without a bridge name are refused before anything is sent.
        if (TypeName(value.type).empty()) return false;
        Json request = EncodeValue(value);
        request["op"] = "write";
        request["handle"] = item;
        return bridge_->Succeeds(std::move(request), kWriteTimeout);
    }

  private:
    std::shared_ptr<BridgeProcess> bridge_;
    const std::uint32_t rate_;
};

class BridgeServer final : public OpcServer {
  public:
    explicit BridgeServer(std::shared_ptr<BridgeProcess> bridge) : bridge_(std::move(bridge)) {}
    // Groups hold their own reference, so the process outlives this server for as long as any
    // group exists.
    ~BridgeServer() override { bridge_->Succeeds({{"op", "disconnect"}}, kTeardownTimeout); }

    bool GetStatus() override { return bridge_->Succeeds({{"op", "status"}}); }
    bool HasItemProperties() const override { return true; }

    std::vector<OpcItemProperties> ProbeItems(std::span<const std::string> itemIds) override {
        const auto answer = bridge_->Ask({{"op", "probe"}, {"items", ItemList(itemIds)}}, kBatchTimeout);
        if (!answer || !answer->ok) return std::vector<OpcItemProperties>(itemIds.size());
        return DecodePropertiesList(answer->body, itemIds.size());
    }

    std::unique_ptr<OpcGroup> AddGroup(std::uint32_t updateRateMs) override {
        const auto answer = bridge_->Ask({{"op", "group"}, {"rate", updateRateMs}}, kRequestTimeout);
        if (!answer || !answer->ok) return nullptr;
        std::uint32_t revised = updateRateMs;
        if (const auto rate = answer->body.find("rate"); rate != answer->body.end() && rate->is_number()) {
            const double value = rate->get<double>();
            // Truncated, and only accepted between 1 and 3600000 ms: 250.7 gives 250, while 0 or a
            // missing rate keeps the requested value.
            if (value >= 1 && value <= 3600000) revised = static_cast<std::uint32_t>(value);
        }
        return std::make_unique<BridgeGroup>(bridge_, revised);
    }

  private:
    std::shared_ptr<BridgeProcess> bridge_;
};

}  // namespace

BridgeTransport::BridgeTransport(BridgeSettings settings)
    : settings_(std::move(settings)), stop_(std::make_shared<std::stop_token>()) {}

BridgeTransport::~BridgeTransport() = default;

std::shared_ptr<BridgeProcess> BridgeTransport::ProcessFor(const std::string& endpoint) {
    // operator[] creates an empty slot for a new endpoint. A missing or dead process is replaced,
    // so a failed bridge is retried on every Connect.
    auto& process = processes_[endpoint];
    if (!process || !process->Alive()) process = std::make_shared<BridgeProcess>(settings_, stop_);
    return process;
}

// Assigns into the shared slot, so processes created before and after this call see the same
// token.
void BridgeTransport::StopOn(const std::stop_token& stop) {
    *stop_ = stop;
}

std::string BridgeTransport::Endpoint(const OpcServerAddress& address) const {
    return EndpointOf(address.host);
}

OpcConnection BridgeTransport::Connect(const OpcServerAddress& address) {
    const std::string endpoint = EndpointOf(address.host);
    auto bridge = ProcessFor(endpoint);
    // A user of "0" counts as anonymous, and then no password is sent either.
    const bool anonymous = address.user.empty() || address.user == "0";
    Json request{{"op", "connect"},
                 {"endpoint", endpoint},
                 {"user", anonymous ? std::string() : address.user},
                 {"password", anonymous ? std::string() : address.password},
                 {"security", settings_.security},
                 {"namespace", settings_.opcNamespace}};
    if (!bridge->Alive()) return {nullptr, OpcConnectFailure::Unreachable, kNoBridgeReason};
    const auto answer = bridge->Ask(std::move(request), kConnectTimeout);
    if (answer && answer->ok)
        return {std::make_unique<BridgeServer>(bridge), OpcConnectFailure::Unreachable, {}};
    if (!answer) return {nullptr, OpcConnectFailure::Unreachable, kBridgeSilentReason};
    // Only the error "session" maps to NoServerInterface. The reason prefers message and falls
    // back to error.
    const bool refused = answer->body.value("error", std::string()) == "session";
    std::string reason = answer->body.value("message", std::string());
    if (reason.empty()) reason = answer->body.value("error", std::string());
    return {nullptr, refused ? OpcConnectFailure::NoServerInterface : OpcConnectFailure::Unreachable, reason};
}

}  // namespace thermodesk::opc::bridge
