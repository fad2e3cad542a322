/*
 * Implements the simulated OPC transport over plantsim's tag space. Connect hands out a Server,
 * the Server hands out Groups, and both reach back into the owning SimulatedOpcServer for its
 * switches, tag space, call log, counters and handle table. Values pass between the client's
 * variants and plantsim TagValues through ToVariant and FromVariant, and ValueText renders each
 * accepted write for the log that WritesOf later searches. Creating or destroying a Group clears
 * the shared handle table, so only the newest group's items are found. Handles come from one
 * counter that is never reset, so they are not reused.
 */
#include "tests/thermodesk/opc/SimulatedOpcServer.h"

#include <bit>

#include "common/text/Numbers.h"

namespace opc_testing {

using namespace thermodesk::opc;
using plantsim::opcua::TagKind;
using plantsim::opcua::TagValue;

namespace {

// Text becomes a text variant; every other kind becomes a scalar of the type VarTypeOf gives,
// carrying the raw bits unchanged.
OpcVariant ToVariant(const TagValue& value) {
    if (value.kind == TagKind::Text) return OpcVariant::Text(value.text);
    return OpcVariant::Scalar(SimulatedOpcServer::VarTypeOf(value.kind), value.bits);
}

// Only scalar UI2, R4 and BSTR variants map back; arrays and any other type give nothing, which
// Write turns into failure.
std::optional<TagValue> FromVariant(const OpcVariant& value) {
    if (value.array) return std::nullopt;
    switch (value.type) {
        case VT_UI2:
            return TagValue::U16(static_cast<std::uint16_t>(value.bits.front()));
        case VT_R4:
            // A float travels as its bit pattern, never as a converted number.
            return TagValue::FloatBits(static_cast<std::uint32_t>(value.bits.front()));
        case VT_BSTR:
            return TagValue::Text(value.text);
        default:
            return std::nullopt;
    }
}

// How the call log shows a value: U16 in decimal, a float as the shortest text of the number its
// bits hold, text as it is.
std::string ValueText(const TagValue& value) {
    switch (value.kind) {
        case TagKind::U16:
            return std::to_string(value.bits);
        case TagKind::Float:
            return text::FormatShortest(std::bit_cast<float>(value.bits));
        case TagKind::Text:
            return value.text;
    }
    // Reached only for a kind outside the enumerators.
    return {};
}

}  // namespace

// Probe uses the same mapping, so a probed item's type matches the type Read later returns for it.
VarType SimulatedOpcServer::VarTypeOf(TagKind kind) {
    switch (kind) {
        case TagKind::U16:
            return VT_UI2;
        case TagKind::Float:
            return VT_R4;
        case TagKind::Text:
            return VT_BSTR;
    }
    return VT_EMPTY;
}

class SimulatedOpcServer::Group final : public OpcGroup {
  public:
    // The constructor and the destructor both clear the owner's table, so handles of any earlier
    // group are no longer found.
    explicit Group(SimulatedOpcServer& owner) : owner_(owner) { owner_.items_.clear(); }
    ~Group() override { owner_.items_.clear(); }

    // A fixed rate, whatever the client asked for in AddGroup.
    std::uint32_t RevisedUpdateRate() const override { return 1000; }

    // Answers one slot per ID in the same order: an ID unknown to the tag space or listed in
    // refusedItems gets an empty slot. addRequests counts calls, not items. Only accepted items
    // are logged, with " inactive" added when not active.
    std::vector<std::optional<OpcItemHandle>> AddItems(std::span<const std::string> itemIds,
                                                       bool active) override {
        ++owner_.addRequests;
        std::vector<std::optional<OpcItemHandle>> handles;
        for (const std::string& itemId : itemIds) {
            if (!owner_.tags_.Find(itemId) || owner_.switches.refusedItems.count(itemId)) {
                handles.emplace_back();
                continue;
            }
            const OpcItemHandle handle = owner_.nextHandle_++;
            owner_.items_[handle] = itemId;
            owner_.calls.push_back("add " + itemId + (active ? "" : " inactive"));
            handles.emplace_back(handle);
        }
        return handles;
    }

    // Only a handle of the current table is removed and logged; any other gives false.
    bool RemoveItem(OpcItemHandle item) override {
        const auto found = owner_.items_.find(item);
        if (found == owner_.items_.end()) return false;
        owner_.calls.push_back("remove " + found->second);
        owner_.items_.erase(found);
        return true;
    }

    // The requested state is logged but not kept, so reads behave the same whether an item is
    // active or not.
    bool SetActiveState(OpcItemHandle item, bool active) override {
        const auto found = owner_.items_.find(item);
        if (found == owner_.items_.end()) return false;
        owner_.calls.push_back("active " + found->second + (active ? " 1" : " 0"));
        return true;
    }

    // The data source is ignored: cache and device reads both ask the tag space. An unknown
    // handle, an item in failingReads, or a tag space read that fails gives nothing; otherwise the
    // value comes with a fixed quality and the current time.
    std::optional<OpcItemState> Read(OpcItemHandle item, OpcDataSource) override {
        const auto found = owner_.items_.find(item);
        if (found == owner_.items_.end() || owner_.switches.failingReads.count(found->second))
            return std::nullopt;
        const auto value = owner_.tags_.Read(found->second);
        if (!value) return std::nullopt;
        return OpcItemState{ToVariant(*value), 192, std::chrono::system_clock::now()};
    }

    // Checks run in order: unknown handle, then an unconvertible variant or a switch-listed
    // failure, then the tag space's own refusal. Only a write that reached the tag space is
    // logged, so WritesOf never sees refused ones.
    bool Write(OpcItemHandle item, const OpcVariant& value) override {
        const auto found = owner_.items_.find(item);
        if (found == owner_.items_.end()) return false;
        const auto tagValue = FromVariant(value);
        if (!tagValue || owner_.switches.failingWrites.count(found->second)) return false;
        if (!owner_.tags_.Write(found->second, *tagValue)) return false;
        owner_.calls.push_back("write " + found->second + " " + ValueText(*tagValue));
        return true;
    }

  private:
    SimulatedOpcServer& owner_;
};

class SimulatedOpcServer::Server final : public OpcServer {
  public:
    explicit Server(SimulatedOpcServer& owner) : owner_(owner) {}

    // The status answer is whatever the switch says, so a test can make a live server fall silent.
    bool GetStatus() override { return owner_.switches.statusAnswers; }
    bool HasItemProperties() const override { return owner_.switches.hasProperties; }

    // Counts the request and the number of IDs, then answers each ID in order with one properties
    // entry.
    std::vector<OpcItemProperties> ProbeItems(std::span<const std::string> itemIds) override {
        ++owner_.probeRequests;
        owner_.probedItems += itemIds.size();
        std::vector<OpcItemProperties> answers;
        for (const std::string& itemId : itemIds) answers.push_back(Probe(itemId));
        return answers;
    }

    // The requested rate is ignored; a refused group gives null and logs nothing.
    std::unique_ptr<OpcGroup> AddGroup(std::uint32_t) override {
        if (owner_.switches.groupRefused) return nullptr;
        owner_.calls.emplace_back("group");
        return std::make_unique<Group>(owner_);
    }

  private:
    // Properties set in the switches win over the plant's, and an ID the tag space does not know
    // gets default-constructed properties. Otherwise the value is an empty text or a zero scalar
    // of the tag's type, and the rights come from the tag's readable and writable flags.
    OpcItemProperties Probe(const std::string& itemId) const {
        if (const auto given = owner_.switches.properties.find(itemId);
            given != owner_.switches.properties.end()) {
            return given->second;
        }
        const auto* tag = owner_.tags_.Find(itemId);
        if (!tag) return {};
        OpcItemProperties properties;
        properties.value =
            tag->kind == TagKind::Text ? OpcVariant::Text({}) : OpcVariant::Scalar(VarTypeOf(tag->kind), 0);
        properties.accessRights =
            (tag->readable ? kAccessReadable : 0) | (tag->writable ? kAccessWritable : 0);
        return properties;
    }

    SimulatedOpcServer& owner_;
};

// The tag space holds the plant by reference through its constructor arguments; systems names the
// controllers it exposes.
SimulatedOpcServer::SimulatedOpcServer(plantsim::Plant& plant,
                                       std::vector<plantsim::opcua::OpcSystem> systems)
    : tags_(plant, std::move(systems)) {}

// Each attempt is logged before the switches are looked at, so refused connections still show in
// the call log. On success the result holds a server object and an empty reason.
OpcConnection SimulatedOpcServer::Connect(const OpcServerAddress& address) {
    calls.push_back("connect " + address.host + "|" + address.progId);
    if (!switches.reachable) return {nullptr, OpcConnectFailure::Unreachable, "connection refused"};
    if (switches.sessionRefused) return {nullptr, OpcConnectFailure::NoServerInterface, "access denied"};
    return {std::make_unique<Server>(*this), OpcConnectFailure::Unreachable, {}};
}

std::string SimulatedOpcServer::Endpoint(const OpcServerAddress& address) const {
    // An empty host stands for the local server.
    return "sim://" + (address.host.empty() ? std::string("localhost") : address.host);
}

// The map orders by handle and handles only grow, so this is the order in which items were added.
std::vector<std::string> SimulatedOpcServer::GroupItems() const {
    std::vector<std::string> items;
    for (const auto& [handle, item] : items_) items.push_back(item);
    return items;
}

// Collects the value part of every logged write of exactly this ID; the trailing space in the
// prefix keeps an item from matching another whose ID merely starts with it.
std::vector<std::string> SimulatedOpcServer::WritesOf(const std::string& itemId) const {
    std::vector<std::string> values;
    const std::string prefix = "write " + itemId + " ";
    for (const auto& call : calls) {
        if (call.rfind(prefix, 0) == 0) values.push_back(call.substr(prefix.size()));
    }
    return values;
}

}  // namespace opc_testing
