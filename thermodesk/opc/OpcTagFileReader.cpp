/*
 * Turns the tag file into tag lines: SplitOpcItemPath cuts each [TAGS] value into host, ProgID and
 * item ID, and ReadOpcTagFile attaches the log-on section of each remote host, read once per host,
 * while setting the device kind.
 */
#include "thermodesk/opc/OpcTagFileReader.h"

#include <map>

#include "common/ini/ProfileFile.h"
#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"

namespace thermodesk::opc {
namespace {

constexpr std::string_view kTagsSection = "TAGS";

// First value of `key` among a section's entries, names compared without regard to case.
std::optional<std::string> FindEntry(const std::vector<std::pair<std::string, std::string>>& entries,
                                     std::string_view key) {
    for (const auto& [name, value] : entries) {
        if (text::EqualsIgnoreCase(name, key)) return value;
    }
    return std::nullopt;
}

// Keys missing from the host's section keep the defaults of OpcHostLogin, so a host with no
// section logs on as device "pc" with empty user and password.
OpcHostLogin LoginOf(const ini::ProfileFile& file, const std::string& host) {
    const auto entries = file.Entries(host);
    OpcHostLogin login;
    login.userName = FindEntry(entries, "UserName").value_or(login.userName);
    login.password = FindEntry(entries, "Password").value_or(login.password);
    login.device = FindEntry(entries, "Device").value_or(login.device);
    return login;
}

}  // namespace

OpcItemPath SplitOpcItemPath(std::string_view value) {
    OpcItemPath path;
    const auto last = value.rfind('\\');
    // With no backslash the whole value serves as both ProgID and item ID.
    if (last == std::string_view::npos) {
        path.progId = std::string(value);
        path.itemId = std::string(value);
        return path;
    }
    path.itemId = std::string(value.substr(last + 1));
    const std::string_view server = value.substr(0, last);
    if (!server.starts_with("\\\\")) {
        path.progId = std::string(server);
        return path;
    }
    // "\\host\ProgID"; with no backslash after the two leading ones the host is empty.
    const auto hostEnd = server.rfind('\\');
    // Example: for the server part \\srv\P the last backslash is at 5, so the host is "srv" and
    // the ProgID "P".
    if (hostEnd > 2) path.host = std::string(server.substr(2, hostEnd - 2));
    path.progId = std::string(server.substr(hostEnd + 1));
    return path;
}

bool IsTionDevice(std::string_view device) {
    return text::LowerUtf8(text::Trim(device)) == "tion";
}

std::optional<OpcTagFile> ReadOpcTagFile(const std::filesystem::path& path) {
    const ini::ProfileFile file(path);
    if (!file.Exists()) return std::nullopt;
    OpcTagFile result;
    std::map<std::string, OpcHostLogin> hosts;  // by lower-cased host: each section is read once
    for (auto& [key, value] : file.Entries(kTagsSection)) {
        OpcTagLine tag{key, SplitOpcItemPath(value), {}};
        if (!tag.path.host.empty()) {
            const std::string hostKey = text::LowerUtf8(tag.path.host);
            auto found = hosts.find(hostKey);
            // The cache key is lower-cased so SRV and srv share one login, while the section is
            // looked up under the name as first written.
            if (found == hosts.end()) found = hosts.emplace(hostKey, LoginOf(file, tag.path.host)).first;
            tag.login = found->second;
            // Every tag with a host overwrites the kind, so the last such tag decides; local tags
            // leave it unset.
            result.deviceKind = IsTionDevice(tag.login.device) ? 0 : 1;
        }
        result.tags.push_back(std::move(tag));
    }
    return result;
}

}  // namespace thermodesk::opc
