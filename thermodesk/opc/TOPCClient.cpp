/*
 * Implements TOPCClient on top of an OpcTransport. Init first builds the server and tag tables
 * from the tag file: AddServer merges lines by host and ProgID, and AddTag merges repeats. It then
 * connects each server with ConnectServer, which opens the connection, probes item properties in
 * batches and creates one group. Subscribing adds items to that group and records their server
 * handles. Reads and writes find a tag through firstByShortName_, which holds indexes into
 * servers_ and each Tags vector, so both may only grow until Reset clears them together.
 * FormStatus watches the first server and reconnects every server when it stops answering.
 */
#include "thermodesk/opc/TOPCClient.h"

#include <algorithm>
#include <bit>

#include "common/time/Pause.h"
#include "thermodesk/opc/OpcTagFileReader.h"
#include "thermodesk/opc/OpcTextForms.h"

namespace thermodesk::opc {
namespace {

// Wait between dropping each server and connecting it again during a FormStatus reconnection.
constexpr std::chrono::milliseconds kReconnectPause{1000};

// A removed slot is known only by its item ID; the rest of the tag is ignored.
bool IsRemoved(const OPC_TAG& tag) {
    return tag.ItemID == kRemovedTagMark;
}

// An empty short name selects every tag that is not removed.
bool Selected(const OPC_TAG& tag, std::string_view shortName) {
    return !IsRemoved(tag) && (shortName.empty() || tag.ShortName == shortName);
}

// The probe's answer for one tag: a right is only ever granted here, never taken away.
void ApplyProperties(OPC_TAG& tag, const OpcItemProperties& properties) {
    // A probe that returns a value only sets type and element count (an array of 4 gives
    // ElementCount 4); rights and EU range keep their earlier values.
    if (properties.value) {
        tag.DataType = properties.value->type;
        tag.ElementCount = properties.value->array ? static_cast<int>(properties.value->bits.size()) : 1;
        return;
    }
    // No rights in the answer, which includes an empty answer, makes the tag read-only.
    if (!properties.accessRights) {
        tag.Readable = true;
        tag.Writable = false;
        return;
    }
    // Rights are only ever added here, so a right set by default stays set.
    if (*properties.accessRights & kAccessReadable) tag.Readable = true;
    if (*properties.accessRights & kAccessWritable) tag.Writable = true;
    // The EU range counts only when both limits came back.
    if (!properties.highEU || !properties.lowEU) {
        tag.HasEURange = false;
        return;
    }
    tag.HasEURange = true;
    tag.HighEU = *properties.highEU;
    tag.LowEU = *properties.lowEU;
}

}  // namespace

// Empty callbacks are filled in, so later calls need no null checks; by default a stop request
// cuts the pause short.
TOPCClient::TOPCClient(OpcClientSetup setup) : setup_(std::move(setup)) {
    if (!setup_.pause)
        setup_.pause = [](std::chrono::milliseconds pause, std::stop_token stop) {
            timekeeping::PauseUnlessStopped(pause, stop);
        };
    if (!setup_.heartbeat) setup_.heartbeat = [] {};
    if (!setup_.onTagFileMissing) setup_.onTagFileMissing = [] {};
}

TOPCClient::~TOPCClient() {
    for (auto& device : servers_) DisconnectServer(device);
}

// With no name set, a program file "td" gives "td.opc"; with the name "plant.opc" it gives the
// program's folder plus "plant.opc".
std::filesystem::path TOPCClient::TagFilePath() const {
    if (iniFileName_.empty()) return std::filesystem::path(setup_.programFile).replace_extension(".opc");
    return setup_.programFile.parent_path() / iniFileName_;
}

bool TOPCClient::Init(std::stop_token stop) {
    // Set first because AddServer and AddTag refuse all work until it is set, and BuildTables
    // calls them.
    initialised_ = true;
    // The tables are built only once, so a repeated Init never adds servers or tags.
    if (!tablesBuilt_ && !BuildTables()) return false;
    for (int server = 0; server < static_cast<int>(servers_.size()); ++server) {
        if (stop.stop_requested()) return false;
        const OPC_DEVICE& device = servers_[static_cast<std::size_t>(server)];
        // Servers that still have both a server and a group are skipped; the first failed
        // connection ends Init and later servers are not tried.
        if (device.Server && device.Group) continue;
        if (!ConnectServer(server, stop)) return false;
    }
    return true;
}

bool TOPCClient::BuildTables() {
    const auto file = ReadOpcTagFile(TagFilePath());
    if (!file) {
        setup_.onTagFileMissing();
        return false;
    }
    // DeviceKind keeps its earlier value when the file does not give one.
    if (file->deviceKind) DeviceKind = *file->deviceKind;
    for (const auto& line : file->tags) {
        // Lines with the same host and ProgID share one server, whose user and password come from
        // the first such line.
        const int server = AddServer(line.path.host, line.path.progId, line.login.userName,
                                     line.login.password, kGroupUpdateRateMs);
        AddTag(server, 1, line.path.itemId, line.shortName);
    }
    tablesBuilt_ = true;
    return true;
}

void TOPCClient::Reset() {
    for (auto& device : servers_) DisconnectServer(device);
    servers_.clear();
    firstByShortName_.clear();
    Subscriptions.clear();
    tablesBuilt_ = false;
    Status = 1;
}

bool TOPCClient::Linked() const {
    return !servers_.empty() && std::all_of(servers_.begin(), servers_.end(),
                                            [](const OPC_DEVICE& d) { return d.Server && d.Group; });
}

int TOPCClient::AddServer(const std::string& host, const std::string& progId, const std::string& user,
                          const std::string& password, std::uint32_t rate) {
    // Returns -1 before Init, and AddTag then rejects that index.
    if (!initialised_) return -1;
    // Only ProgID and host identify a server; the rate and login of a repeat are ignored.
    for (std::size_t i = 0; i < servers_.size(); ++i) {
        if (servers_[i].ProgID == progId && servers_[i].Host == host) return static_cast<int>(i);
    }
    OPC_DEVICE device;
    device.ProgID = progId;
    device.Host = host;
    device.User = user;
    device.Password = password;
    device.UpdateRate = rate;
    servers_.push_back(std::move(device));
    return static_cast<int>(servers_.size()) - 1;
}

int TOPCClient::AddTag(int server, int kind, const std::string& itemId, const std::string& shortName) {
    if (!initialised_ || server < 0 || server >= static_cast<int>(servers_.size())) return -1;
    auto& tags = servers_[static_cast<std::size_t>(server)].Tags;
    // A repeat is caught only when the map's entry for this name is on the same server with the
    // same item ID. If the entry points to another server, a second tag is added.
    const auto known = firstByShortName_.find(shortName);
    if (known != firstByShortName_.end() && known->second.server == server &&
        tags[static_cast<std::size_t>(known->second.tag)].ItemID == itemId) {
        return known->second.tag;
    }
    OPC_TAG tag;
    tag.ItemID = itemId;
    tag.ShortName = shortName;
    tag.ReadRecord.kind = kind;
    // The type starts as the kind number until the probe reports the real one.
    tag.DataType = static_cast<VarType>(kind);
    tag.DeviceIndex = server;
    tag.TagIndex = static_cast<int>(tags.size());
    tags.push_back(std::move(tag));
    const int index = static_cast<int>(tags.size()) - 1;
    // The first in table order: servers in order, then tags.
    const auto [entry, inserted] = firstByShortName_.try_emplace(shortName, TagRef{server, index});
    // The entry keeps the lowest server index. For example, a name first added on server 2 and
    // then on server 0 ends up pointing to server 0.
    if (!inserted && server < entry->second.server) entry->second = TagRef{server, index};
    return index;
}

bool TOPCClient::ConnectServer(int server, std::stop_token stop) {
    OPC_DEVICE& device = servers_[static_cast<std::size_t>(server)];
    // Any old connection is dropped and every tag of this server is marked unsubscribed before
    // connecting again.
    DisconnectServer(device);
    for (auto& tag : device.Tags) tag.Subscribed = false;
    // The old group's items are gone with it; their copies would only block later removals.
    std::erase_if(Subscriptions, [server](const OPC_TAG& tag) { return tag.DeviceIndex == server; });

    OpcConnection connection =
        setup_.transport->Connect({device.Host, device.ProgID, device.User, device.Password});
    // Only an Unreachable failure is reported as unreachable; every other failure is reported as
    // refused.
    if (!connection.server) {
        ServerDown(device,
                   connection.failure == OpcConnectFailure::Unreachable ? OpcServerFault::Unreachable
                                                                        : OpcServerFault::Refused,
                   connection.reason);
        return false;
    }
    device.Server = std::move(connection.server);
    // Connected stays set even if the probe or the group fails below.
    device.Connected = true;
    // A probe ended by a stop request drops the server without a report.
    if (!ProbeProperties(device, stop)) {
        device.Server.reset();
        return false;
    }

    device.Group = device.Server->AddGroup(device.UpdateRate);
    if (!device.Group) {
        device.Server.reset();
        ServerDown(device, OpcServerFault::Refused, kNoGroupReason);
        return false;
    }
    device.RevisedUpdateRate = device.Group->RevisedUpdateRate();
    if (setup_.report) setup_.report->ServerUp(EndpointOf(device));
    return true;
}

bool TOPCClient::ProbeProperties(OPC_DEVICE& device, std::stop_token stop) {
    // Without item properties no tag has an EU range; types and rights keep their current values.
    if (!device.Server->HasItemProperties()) {
        for (auto& tag : device.Tags) tag.HasEURange = false;
        return true;
    }
    std::vector<OPC_TAG*> probed;
    for (auto& tag : device.Tags) {
        if (!IsRemoved(tag)) probed.push_back(&tag);
    }
    // For example, 600 tags are probed in batches of 250, 250 and 100, with a heartbeat after each
    // batch.
    for (std::size_t from = 0; from < probed.size(); from += kItemBatch) {
        if (stop.stop_requested()) return false;
        const auto batch = std::span(probed).subspan(from, std::min(kItemBatch, probed.size() - from));
        std::vector<std::string> ids;
        for (const OPC_TAG* tag : batch) ids.push_back(tag->ItemID);
        const auto answers = device.Server->ProbeItems(ids);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            // A tag the server gave no answer for gets an empty answer, which makes it read-only.
            ApplyProperties(*batch[i], i < answers.size() ? answers[i] : OpcItemProperties{});
        }
        Beat();
    }
    return true;
}

void TOPCClient::DisconnectServer(OPC_DEVICE& device) {
    // The group is released before the server it belongs to.
    device.Group.reset();
    device.Server.reset();
}

std::string TOPCClient::EndpointOf(const OPC_DEVICE& device) const {
    return setup_.transport->Endpoint({device.Host, device.ProgID, device.User, device.Password});
}

void TOPCClient::ServerDown(const OPC_DEVICE& device, OpcServerFault fault, const std::string& reason) {
    if (setup_.report) setup_.report->ServerDown(EndpointOf(device), fault, reason);
}

void TOPCClient::Beat() const {
    setup_.heartbeat();
}

bool TOPCClient::FormStatus(std::stop_token stop) {
    // Reports 1 and no reconnection when there are no servers or the first one was never
    // connected.
    if (servers_.empty() || !servers_.front().Connected) {
        Status = 1;
        return false;
    }
    bool reconnected = false;
    OPC_DEVICE& first = servers_.front();
    // A missing first server or an unanswered status request reconnects every server in order,
    // each after the pause. The result of each ConnectServer is not checked; a stop request ends
    // the loop midway with false.
    if (!first.Server || !first.Server->GetStatus()) {
        if (first.Server) ServerDown(first, OpcServerFault::Unreachable, kNoStatusReason);
        for (int server = 0; server < static_cast<int>(servers_.size()); ++server) {
            DisconnectServer(servers_[static_cast<std::size_t>(server)]);
            setup_.pause(kReconnectPause, stop);
            if (stop.stop_requested()) return false;
            ConnectServer(server, stop);
        }
        reconnected = true;
    }
    bool anyGood = false;
    bool anyBad = false;
    // Every tag of every server counts, subscribed or not. With no tags at all, neither flag is
    // set and Status becomes 0.
    for (const auto& device : servers_) {
        for (const auto& tag : device.Tags)
            (tag.ReadRecord.Quality == kQualityGood ? anyGood : anyBad) = true;
    }
    Status = anyBad ? (anyGood ? 2 : 1) : 0;
    return reconnected;
}

bool TOPCClient::ServerAnswers() {
    // Makes a single status request to the first server and changes no state.
    return !servers_.empty() && servers_.front().Server && servers_.front().Server->GetStatus();
}

OPC_DEVICE* TOPCClient::LastServerOf(std::string_view progId) {
    // The search runs from the end, so among servers with the same ProgID the one added last is
    // used, whatever its host.
    for (auto it = servers_.rbegin(); it != servers_.rend(); ++it) {
        if (it->ProgID == progId) return &*it;
    }
    return nullptr;
}

bool TOPCClient::SubscribeTag(std::string_view progId, std::string_view shortName, bool active) {
    OPC_DEVICE* device = LastServerOf(progId);
    if (!device) return false;
    std::vector<OPC_TAG*> tags;
    for (auto& tag : device->Tags) {
        if (!Selected(tag, shortName)) continue;
        tags.push_back(&tag);
        // A named request takes only the first matching tag; an empty name takes every tag.
        if (!shortName.empty()) break;
    }
    // Every tag, or a name no tag has: false whatever was added.
    return AddToGroup(*device, tags, active, {}) && !shortName.empty() && !tags.empty();
}

bool TOPCClient::SubscribeTags(std::string_view progId, std::span<const std::string> shortNames, bool active,
                               std::stop_token stop) {
    OPC_DEVICE* device = LastServerOf(progId);
    if (!device) return false;
    // The server index comes from the pointer's position, so it can be compared with the map's
    // entries.
    const auto server = static_cast<int>(device - servers_.data());
    std::vector<OPC_TAG*> tags;
    bool allKnown = true;
    for (const std::string& name : shortNames) {
        OPC_TAG* tag = nullptr;
        if (const auto known = firstByShortName_.find(name);
            known != firstByShortName_.end() && known->second.server == server) {
            tag = &device->Tags[static_cast<std::size_t>(known->second.tag)];
        } else {
            const auto found = std::find_if(device->Tags.begin(), device->Tags.end(),
                                            [&name](const OPC_TAG& t) { return t.ShortName == name; });
            if (found != device->Tags.end()) tag = &*found;
        }
        // Unknown or removed names make the result false, but the other names are still added.
        if (tag && !IsRemoved(*tag)) {
            tags.push_back(tag);
        } else {
            allKnown = false;
        }
    }
    return AddToGroup(*device, tags, active, stop) && allKnown;
}

bool TOPCClient::AddToGroup(OPC_DEVICE& device, std::span<OPC_TAG* const> tags, bool active,
                            std::stop_token stop) {
    // Without a group nothing is added and the result is false.
    if (!device.Group) return false;
    bool all = true;
    for (std::size_t from = 0; from < tags.size(); from += kItemBatch) {
        if (stop.stop_requested()) return false;
        const auto batch = tags.subspan(from, std::min(kItemBatch, tags.size() - from));
        std::vector<std::string> ids;
        for (const OPC_TAG* tag : batch) ids.push_back(tag->ItemID);
        // Handles match ids by position; a missing entry at the end counts as refused.
        const auto handles = device.Group->AddItems(ids, active);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            // The items the server did take are kept, so that they can be removed again.
            if (i >= handles.size() || !handles[i]) {
                all = false;
                continue;
            }
            OPC_TAG& tag = *batch[i];
            tag.ServerHandle = *handles[i];
            tag.Subscribed = true;
            // Quality is marked good on subscription, so FormStatus counts the tag as good before
            // it is first read.
            tag.ReadRecord.Quality = kQualityGood;
            Subscriptions.push_back(tag);
        }
        Beat();
    }
    return all;
}

bool TOPCClient::UnsubscribeTag(std::string_view progId, std::string_view shortName) {
    OPC_DEVICE* device = LastServerOf(progId);
    if (!device) return false;
    // The search runs over the copies in Subscriptions and matches by short name only, not by
    // server. Only the first match is removed, and the copy stays when the server refuses.
    for (auto it = Subscriptions.begin(); it != Subscriptions.end(); ++it) {
        if (!Selected(*it, shortName)) continue;
        if (!device->Group || !device->Group->RemoveItem(it->ServerHandle)) return false;
        Subscriptions.erase(it);
        return true;
    }
    return false;
}

bool TOPCClient::SetActiveState(std::string_view progId, std::string_view shortName, bool active) {
    OPC_DEVICE* device = LastServerOf(progId);
    if (!device) return false;
    for (const auto& tag : device->Tags) {
        if (!Selected(tag, shortName)) continue;
        if (!device->Group || !device->Group->SetActiveState(tag.ServerHandle, active)) return false;
        // With an empty name every selected tag is set, and the loop then ends with false.
        if (!shortName.empty()) return true;
    }
    return false;
}

std::optional<TOPCClient::TagRef> TOPCClient::FindTag(std::string_view shortName) const {
    const auto found = firstByShortName_.find(shortName);
    if (found == firstByShortName_.end()) return std::nullopt;
    return found->second;
}

const OPC_TAG* TOPCClient::getTagByShortName(std::string_view shortName) const {
    const auto ref = FindTag(shortName);
    return ref ? &servers_[static_cast<std::size_t>(ref->server)].Tags[static_cast<std::size_t>(ref->tag)]
               : nullptr;
}

bool TOPCClient::Read(std::string_view shortName, OpcVariant* destination, std::uint16_t& quality,
                      OpcTime& timeStamp, bool fromDevice) {
    const auto ref = FindTag(shortName);
    if (!ref) return false;
    OPC_DEVICE& device = servers_[static_cast<std::size_t>(ref->server)];
    OPC_TAG& tag = device.Tags[static_cast<std::size_t>(ref->tag)];
    // The cached value is cleared first, so a failed read leaves no old value behind.
    tag.ReadRecord.kind = 1;
    tag.ReadRecord.Value = {};
    // On failure, `quality` and `timeStamp` are left as the caller passed them.
    if (!ReadItem(device, tag, fromDevice)) return false;
    quality = tag.ReadRecord.Quality;
    timeStamp = tag.ReadRecord.TimeStamp;
    if (destination) *destination = tag.ReadRecord.Value;
    // The outputs are also filled for a bad quality, but the result is then false.
    return tag.ReadRecord.Quality == kQualityGood;
}

bool TOPCClient::ReadItem(OPC_DEVICE& device, OPC_TAG& tag, bool fromDevice) {
    OPC_READ_RECORD& record = tag.ReadRecord;
    // Set first, so a failure code carries the time of the attempt.
    record.TimeStamp = std::chrono::system_clock::now();
    const auto fail = [&record](std::uint16_t code) {
        record.Quality = code;
        return false;
    };
    // The checks run in this order, and the first one that fails sets the code.
    if (!initialised_) return fail(kQualityNotInitialised);
    if (!tag.Readable) return fail(kQualityNotReadable);
    if (!tag.Subscribed) return fail(kQualityNotSubscribed);
    const auto source = fromDevice ? OpcDataSource::Device : OpcDataSource::Cache;
    const auto state = device.Group ? device.Group->Read(tag.ServerHandle, source) : std::nullopt;
    if (!state) return fail(kQualityReadFailed);
    record.Value = state->value;
    record.TimeStamp = state->timeStamp;
    // Only the low byte is kept; for example, 0x01C0 becomes 192, which counts as good.
    record.Quality = static_cast<std::uint16_t>(state->quality & 0xFF);
    return true;
}

bool TOPCClient::ReadAsString(std::string_view shortName, std::string& text, std::uint16_t& quality,
                              OpcTime& timeStamp, bool fromDevice) {
    OpcVariant value;
    if (!Read(shortName, &value, quality, timeStamp, fromDevice)) {
        // Failure always gives the text "N/A".
        text = "N/A";
        return false;
    }
    // Text values are first brought into the 8-bit form, so the formatted text matches what
    // GetVariant gives.
    text = FormatVariant(value.type == VT_BSTR ? OpcVariant::Text(As8BitText(value.text)) : value);
    // The cached value is dropped once it has been formatted.
    if (const auto ref = FindTag(shortName)) {
        servers_[static_cast<std::size_t>(ref->server)]
            .Tags[static_cast<std::size_t>(ref->tag)]
            .ReadRecord.Value = {};
    }
    return true;
}

bool TOPCClient::Write(std::string_view shortName, const OpcVariant& value) {
    const auto ref = FindTag(shortName);
    if (!ref) return false;
    OPC_DEVICE& device = servers_[static_cast<std::size_t>(ref->server)];
    return WriteItem(device, device.Tags[static_cast<std::size_t>(ref->tag)], value);
}

bool TOPCClient::WriteItem(OPC_DEVICE& device, const OPC_TAG& tag, const OpcVariant& value) {
    // A handle of 0 means the tag was never added to a group.
    if (!initialised_ || !tag.Writable || tag.ServerHandle == 0 || !device.Group) return false;
    return device.Group->Write(tag.ServerHandle, value);
}

template <typename T>
bool TOPCClient::WriteParsedTokens(std::string_view shortName, std::string_view text, int elements,
                                   VarType type) {
    std::vector<T> values;
    // Tokens 1 through max(elements, 1) are taken: an item with 3 elements reads tokens 1 to 3. A
    // missing or unparsable token fails before anything is written.
    for (int index = 1; index <= std::max(elements, 1); ++index) {
        std::string token;
        T value{};
        if (!GetSubstr(text, index, token)) return false;
        bool parsed = false;
        if constexpr (std::is_floating_point_v<T>) {
            // An array's floating elements are parsed as integers, a scalar as a number.
            parsed = elements > 1 ? GetInt(token, value) : GetFloat(token, value);
        } else {
            parsed = GetInt(token, value);
        }
        if (!parsed) return false;
        values.push_back(value);
    }
    return WriteTyped(shortName, std::span<const T>(values), type);
}

bool TOPCClient::WriteAsString(std::string_view shortName, std::string_view text) {
    const OPC_TAG* tag = getTagByShortName(shortName);
    if (!tag) return false;
    const int elements = tag->ElementCount;
    // The array bit is masked off, so array items are parsed by their element type.
    switch (static_cast<VarType>(tag->DataType & ~VT_ARRAY)) {
        case VT_I1:
            return WriteParsedTokens<signed char>(shortName, text, elements, VT_I1);
        case VT_UI1:
            return WriteParsedTokens<unsigned char>(shortName, text, elements, VT_UI1);
        case VT_I2:
            return WriteParsedTokens<short>(shortName, text, elements, VT_I2);
        case VT_UI2:
            return WriteParsedTokens<unsigned short>(shortName, text, elements, VT_UI2);
        case VT_I4:
            return WriteParsedTokens<int>(shortName, text, elements, VT_I4);
        case VT_UI4:
            return WriteParsedTokens<std::uint32_t>(shortName, text, elements, VT_UI4);
        case VT_I8:
            return WriteParsedTokens<long long>(shortName, text, elements, VT_I8);
        case VT_R4:
            return WriteParsedTokens<float>(shortName, text, elements, VT_R4);
        case VT_R8:
            return WriteParsedTokens<double>(shortName, text, elements, VT_R8);
        case VT_BSTR: {
            std::string whole;
            // Index 0 takes the whole text, and GetSubstr's result is not checked. Write then
            // picks the std::string overload, so VT_BSTR is used and the text is cut to
            // kMaxWrittenTextChars.
            GetSubstr(text, 0, whole);
            return Write(shortName, whole);
        }
        default:
            // Any type not listed above, such as VT_UI8, cannot be written from text.
            return false;
    }
}

}  // namespace thermodesk::opc
