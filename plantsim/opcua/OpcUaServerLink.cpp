/*
 * Runs an external OPC UA server as a child node process and feeds it OpcTagSpace over a pipe
 * carrying one JSON message per line. Connect starts the process, defines the tags, sends the
 * first values and waits for a ready event. After that, OnReadable handles the server's events and
 * turns client writes into OpcTagSpace writes answered by reply messages. OnTime releases stalled
 * writes, restarts an unplugged server and pushes changed values every push interval. sent_
 * remembers the last value sent per tag so that only changes go out; pending_ collects errors,
 * reconnects and trace lines until OnTime hands them over.
 */
#include "plantsim/opcua/OpcUaServerLink.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "common/text/Numbers.h"
#include "plantsim/app/PlantSetup.h"

namespace plantsim::opcua {
namespace {

using Json = nlohmann::json;

constexpr std::chrono::seconds kStartTimeout{60};  // the first start makes the server's certificate
constexpr std::chrono::seconds kWriteTimeout{2};

// OPC data type names used in the define message.
const char* TypeName(TagKind kind) {
    switch (kind) {
        case TagKind::U16:
            return "UInt16";
        case TagKind::Float:
            return "Float";
        case TagKind::Text:
            return "String";
    }
    return "";
}

// A missing value goes out as JSON null. NaN and the infinities go out as strings because JSON
// numbers cannot hold them; other floats widen to double exactly.
Json ValueJson(const std::optional<TagValue>& value) {
    if (!value) return nullptr;
    switch (value->kind) {
        case TagKind::U16:
            return value->bits;
        case TagKind::Float: {
            const double number = std::bit_cast<float>(value->bits);
            if (std::isnan(number)) return "NaN";
            if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
            return number;
        }
        case TagKind::Text:
            return value->text;
    }
    return nullptr;
}

// A client's value for a tag of `kind`; nullopt when it does not fit.
std::optional<TagValue> FromJson(TagKind kind, const Json& value) {
    // U16 accepts only non-negative integers up to 65535, so -1 and 1.5 are refused. Float accepts
    // any JSON number and narrows it to float; Text accepts any string.
    switch (kind) {
        case TagKind::U16:
            if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xFFFF) return std::nullopt;
            return TagValue::U16(static_cast<std::uint16_t>(value.get<std::uint64_t>()));
        case TagKind::Float:
            if (!value.is_number()) return std::nullopt;
            return TagValue::FloatBits(std::bit_cast<std::uint32_t>(static_cast<float>(value.get<double>())));
        case TagKind::Text:
            if (!value.is_string()) return std::nullopt;
            return TagValue::Text(value.get<std::string>());
    }
    return std::nullopt;
}

// Human-readable value for write trace lines; floats use the shortest text that reads back as the
// same float.
std::string ValueText(const TagValue& value) {
    switch (value.kind) {
        case TagKind::U16:
            return std::to_string(value.bits);
        case TagKind::Float:
            return text::FormatShortest(std::bit_cast<float>(value.bits));
        case TagKind::Text:
            return value.text;
    }
    return {};
}

// Tries XDG_DATA_HOME, then HOME/.local/share, then the temporary directory; a variable that is
// set but empty counts as unset.
std::filesystem::path DataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return data;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share";
    return std::filesystem::temp_directory_path();
}

// Splits on spaces, tabs and carriage returns, with no quoting. The views point into line, so they
// live only as long as it does.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (true) {
        const auto start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) break;
        const auto end = line.find_first_of(" \t\r", start);
        words.push_back(
            line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        at = end;
    }
    return words;
}

// A one-line reply, "ok" or "error: " plus the message; the message is ignored when done is true.
CommandOutcome Answer(bool done, const std::string& error) {
    CommandOutcome outcome;
    outcome.lines.push_back(done ? "ok" : "error: " + error);
    return outcome;
}

}  // namespace

// Resolves relative to the executable's folder, so <prefix>/bin/plantsim finds
// <prefix>/share/plantsim/opcua-server/server.js.
std::filesystem::path ServerScriptOf(const std::filesystem::path& executable) {
    return (executable.parent_path() / ".." / "share" / "plantsim" / "opcua-server" / "server.js")
        .lexically_normal();
}

std::filesystem::path ServerPkiFolder() {
    return DataFolder() / "plantsim" / "opcua-pki";
}

OpcUaServerLink::OpcUaServerLink(OpcTagSpace& tags, OpcUaServerSettings settings)
    : tags_(tags), settings_(std::move(settings)) {}

OpcUaServerLink::~OpcUaServerLink() = default;

// Does nothing once the server is gone; each line may block for up to kWriteTimeout.
void OpcUaServerLink::Send(const std::string& line) {
    if (server_) server_->WriteLine(line, Clock::now() + kWriteTimeout);
}

// Tags are defined before the first values, which also fill sent_ with every readable tag, so
// later pushes carry only changes. Lines that are not JSON objects and other events are skipped
// while waiting for ready. The wait ends in an exception on an error event, or when no line comes
// before the deadline or the output ends.
void OpcUaServerLink::Connect() {
    if (!std::filesystem::exists(settings_.script)) {
        throw std::runtime_error("no OPC UA server at " + settings_.script.string() + " (run the bootstrap)");
    }
    process::ChildSpec spec;
    spec.argv = {"node",  settings_.script.string(),   "--endpoint", settings_.endpoint,
                 "--pki", settings_.pkiFolder.string()};
    spec.setEnv = {{"NODEOPCUA_LOG_LEVEL", "3"}};
    spec.unsetEnv = {"DEBUG"};
    server_ = process::PipedChild::Start(spec);
    if (!server_) throw std::runtime_error("cannot start node for the OPC UA server");

    Json tags = Json::array();
    for (const TagInfo& tag : tags_.Tags()) {
        tags.push_back({{"id", tag.itemId},
                        {"type", TypeName(tag.kind)},
                        {"access", (tag.readable ? 1 : 0) | (tag.writable ? 2 : 0)}});
    }
    Send(Json{{"op", "define"}, {"tags", tags}}.dump());
    PushValues("values", Changes({}));
    const auto deadline = Clock::now() + kStartTimeout;
    while (auto line = server_->ReadLine(deadline)) {
        const Json message = Json::parse(*line, nullptr, false);
        if (message.is_object() && message.value("event", "") == "ready") {
            nextPush_ = Clock::now() + kPushInterval;
            return;
        }
        if (message.is_object() && message.value("event", "") == "error") {
            throw std::runtime_error("OPC UA server: " + message.value("message", std::string()));
        }
    }
    throw std::runtime_error("the OPC UA server did not start at " + settings_.endpoint);
}

// Earliest of the next push, the restart after an unplug, and the first held write; only the front
// of held_ is looked at.
std::optional<SimulatedLink::Clock::time_point> OpcUaServerLink::NextDeadline() const {
    Clock::time_point next = nextPush_;
    if (backAt_) next = std::min(next, *backAt_);
    if (!held_.empty()) next = std::min(next, held_.front().due);
    return next;
}

// All available lines are handled before Ended is checked, so the server's last messages still
// count. After that, server_ is reset and Send does nothing.
void OpcUaServerLink::OnReadable(Clock::time_point) {
    if (!server_) return;
    for (const auto& line : server_->ReadAvailable()) OnServerLine(line);
    if (server_->Ended()) {
        pending_.error = "the OPC UA server ended";
        server_.reset();
    }
}

// A ready event here means a restart and is reported as a reconnect. A write needs an unsigned id,
// a string item and a value; without them it is dropped with no reply. An unknown tag or an
// unfitting value gets a reply with ok false. With a stall set, the write waits in held_ until now
// + stall_.
void OpcUaServerLink::OnServerLine(const std::string& line) {
    const Json message = Json::parse(line, nullptr, false);
    if (!message.is_object()) return;
    const std::string event = message.value("event", "");
    if (event == "ready") {
        pending_.reconnected = true;
    } else if (event == "error") {
        pending_.error = "OPC UA server: " + message.value("message", std::string());
    } else if (event == "write") {
        const auto id = message.find("id");
        const auto item = message.find("item");
        const auto value = message.find("value");
        if (id == message.end() || !id->is_number_unsigned() || item == message.end() || !item->is_string() ||
            value == message.end()) {
            return;
        }
        const TagInfo* tag = tags_.Find(item->get<std::string>());
        const auto tagValue = tag ? FromJson(tag->kind, *value) : std::nullopt;
        if (!tag || !tagValue) {
            PushValues("reply", {}, id->get<std::uint64_t>(), false);
            return;
        }
        if (stall_.count() > 0) {
            held_.push_back({Clock::now() + stall_, id->get<std::uint64_t>(), tag->itemId, *tagValue});
        } else {
            AnswerWrite(id->get<std::uint64_t>(), tag->itemId, *tagValue);
        }
    } else if (event == "channel" && settings_.traceWrites) {
        pending_.lines.push_back("channel closed");
    }
}

// Every write gets a reply, ok or not. It carries the fresh values of the item's system (the item
// up to its last "/") so that clients see the effects together with the answer.
void OpcUaServerLink::AnswerWrite(std::uint64_t id, const std::string& item, const TagValue& value) {
    const bool done = tags_.Write(item, value);
    if (done && settings_.traceWrites) pending_.lines.push_back("write " + item + " " + ValueText(value));
    PushValues("reply", Changes(item.substr(0, item.rfind('/'))), id, done);
}

// An empty system means all tags; the prefix test includes the "/", so system "A" does not match
// "AB/..". Every call reads each tag from its controller. A nullopt result is recorded and sent
// too, so a tag that turns bad shows as null once. sent_ is updated here, before the values go
// out.
OpcUaServerLink::Values OpcUaServerLink::Changes(const std::string& system) {
    Values changes;
    for (const TagInfo& tag : tags_.Tags()) {
        if (!tag.readable) continue;
        if (!system.empty() && tag.itemId.compare(0, system.size() + 1, system + "/") != 0) continue;
        auto value = tags_.Read(tag.itemId);
        const auto known = sent_.find(tag.itemId);
        if (known != sent_.end() && known->second == value) continue;
        sent_[tag.itemId] = value;
        changes.emplace(tag.itemId, std::move(value));
    }
    return changes;
}

// A plain values message with nothing in it is not sent, but a reply always is. The replace
// handler lets text with invalid UTF-8 be sent with replacement characters instead of throwing.
void OpcUaServerLink::PushValues(std::string_view op, const Values& values,
                                 std::optional<std::uint64_t> writeId, bool ok) {
    Json message{{"op", op}};
    Json encoded = Json::object();
    for (const auto& [item, value] : values) encoded[item] = ValueJson(value);
    message["values"] = std::move(encoded);
    if (writeId) {
        message["id"] = *writeId;
        message["ok"] = ok;
    } else if (values.empty()) {
        return;
    }
    Send(message.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Held writes are answered first, then the restart, then the periodic push. The next push is timed
// from now, so missed intervals are not made up. pending_ is moved out and reset, so each event is
// reported once.
LinkEvent OpcUaServerLink::OnTime(Clock::time_point now) {
    while (!held_.empty() && held_.front().due <= now) {
        const HeldWrite write = std::move(held_.front());
        held_.pop_front();
        AnswerWrite(write.id, write.item, write.value);
    }
    if (backAt_ && now >= *backAt_) {
        backAt_.reset();
        Send(R"({"op":"start"})");
    }
    if (now >= nextPush_) {
        PushValues("values", Changes({}));
        nextPush_ = now + kPushInterval;
    }
    LinkEvent event = std::move(pending_);
    pending_ = {};
    return event;
}

// The server stops serving at once; OnTime sends start once backAt is reached.
void OpcUaServerLink::Unplug(Clock::time_point backAt) {
    Send(R"({"op":"stop"})");
    backAt_ = backAt;
}

// Returns nullopt for an empty line or a command word it does not handle. bad and good push
// changes at once, so a tag turned bad shows as null without waiting. owner tries a system name
// first and only then an address, then writes the owner tag of that system. stall sets the delay
// for writes that arrive later; 0 answers them at once.
std::optional<CommandOutcome> OpcUaServerLink::Command(std::string_view line) {
    const auto words = Words(line);
    if (words.empty()) return std::nullopt;
    if (words[0] == "bad" || words[0] == "good") {
        if (words.size() != 2) return Answer(false, "usage: " + std::string(words[0]) + " SYSTEM/TAG");
        const bool known = tags_.SetBad(words[1], words[0] == "bad");
        PushValues("values", Changes({}));
        return Answer(known, "unknown tag '" + std::string(words[1]) + "'");
    }
    if (words[0] == "owner") {
        if (words.size() != 3) return Answer(false, "usage: owner ADDR|SYSTEM N");
        std::optional<std::string> system;
        for (const auto& one : tags_.Systems()) {
            if (one.name == words[1]) system = one.name;
        }
        if (const auto address = ParseAddress(words[1]); !system && address) {
            for (const auto& one : tags_.Systems()) {
                if (one.address == *address) system = one.name;
            }
        }
        const auto owner = text::ParseInteger(words[2]);
        if (!system) return Answer(false, "no system '" + std::string(words[1]) + "'");
        if (!owner || *owner < 0 || *owner > 0xFFFF) return Answer(false, "owner must be 0..65535");
        const bool written =
            tags_.Write(*system + "/00_DEV_SystemTag", TagValue::U16(static_cast<std::uint16_t>(*owner)));
        PushValues("values", Changes(*system));  // clients see the claim at once, not at the next push
        return Answer(written, "the controller did not take it");
    }
    if (words[0] == "stall") {
        const auto ms = words.size() == 2 ? text::ParseInteger(words[1]) : std::nullopt;
        if (!ms || *ms < 0 || *ms > 600000) return Answer(false, "usage: stall MS (0..600000)");
        stall_ = std::chrono::milliseconds(*ms);
        return Answer(true, {});
    }
    return std::nullopt;
}

}  // namespace plantsim::opcua
