/*
 * Keeps the link's last known state under one mutex and logs only changes. It logs a server going
 * down (once while the same endpoint stays down), a server coming back, and a controller's
 * commands starting or ceasing to be refused. The log callback is called after the lock scope
 * closes, so it never runs while mutex_ is held.
 */
#include "thermodesk/opc/OpcLinkReport.h"

namespace thermodesk::opc {

OpcLinkReport::OpcLinkReport(std::function<void(std::string_view)> log) : log_(std::move(log)) {
    if (!log_) log_ = [](std::string_view) {};
}

void OpcLinkReport::ServerDown(const std::string& endpoint, OpcServerFault fault, const std::string& reason) {
    {
        std::lock_guard lock(mutex_);
        // Known means this endpoint is already down. The reason is still replaced, so Text shows
        // the latest one.
        const bool known = down_ && endpoint_ == endpoint;
        attempted_ = true;
        endpoint_ = endpoint;
        down_ = true;
        downReason_ = reason;
        // A server that stays away would otherwise add a line at every attempt.
        if (known) return;
    }
    const char* text = fault == OpcServerFault::Unreachable ? kServerLostText : kServerRefusedText;
    log_(std::string(text) + endpoint + ": " + reason);
}

void OpcLinkReport::ServerUp(const std::string& endpoint) {
    {
        std::lock_guard lock(mutex_);
        const bool wasDown = down_;
        attempted_ = true;
        endpoint_ = endpoint;
        down_ = false;
        downReason_.clear();
        // Only a recovery from down is logged; the first success and any repeated success stay
        // quiet.
        if (!wasDown) return;
    }
    log_(std::string(kServerBackText) + endpoint + ".");
}

void OpcLinkReport::CommandRefused(const std::string& system, const std::string& reason) {
    {
        std::lock_guard lock(mutex_);
        const auto [entry, inserted] = refused_.try_emplace(system, reason);
        // A repeated refusal with the same reason is silent. A new reason replaces the old one and
        // is logged.
        if (!inserted && entry->second == reason) return;
        entry->second = reason;
    }
    log_(std::string(kCommandRefusedText) + system + ": " + reason);
}

void OpcLinkReport::CommandDone(const std::string& system) {
    {
        std::lock_guard lock(mutex_);
        // A system that was never refused logs nothing when its command succeeds.
        if (refused_.erase(system) == 0) return;
    }
    log_(std::string(kCommandsBackText) + system + ".");
}

std::string OpcLinkReport::Text() const {
    std::lock_guard lock(mutex_);
    if (!attempted_) return {};
    std::string text = "OPC " + endpoint_ + ": " + (down_ ? "нет связи (" + downReason_ + ")" : "связь есть");
    if (refused_.empty()) return text;
    // A header line stays a line: a few controllers by name, the rest counted.
    constexpr std::size_t kNamed = 3;
    text += "; отклонены команды:";
    std::size_t named = 0;
    for (const auto& [system, reason] : refused_) {
        // The post-increment makes the break fire on the fourth entry, so at most three systems
        // are named. std::map gives them in order of system name.
        if (named++ == kNamed) break;
        text += " " + system + " (" + reason + ")";
    }
    if (refused_.size() > kNamed) text += " и ещё " + std::to_string(refused_.size() - kNamed);
    return text;
}

}  // namespace thermodesk::opc
