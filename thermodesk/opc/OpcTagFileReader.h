#pragma once
// Reading the OPC tag file, as the OPC client does when it initialises: every key of [TAGS] is one tag,
// and a section named after a remote host gives that host's log-on data. INI rules of the profile
// files (names without regard to case, values trimmed); strings here are UTF-8.
// Stateless functions: callable from any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace thermodesk::opc {

// A [TAGS] value split at its last backslash: item ID after it; before it the server path, which is
// "\\host\ProgID" for a remote server and just the ProgID for the local one.
struct OpcItemPath {
    std::string host;  // empty: local server
    std::string progId;
    std::string itemId;

    friend bool operator==(const OpcItemPath&, const OpcItemPath&) = default;
};

OpcItemPath SplitOpcItemPath(std::string_view value);

// Log-on data of a host, from the section named after it.
struct OpcHostLogin {
    std::string userName;
    std::string password;
    std::string device = "pc";

    friend bool operator==(const OpcHostLogin&, const OpcHostLogin&) = default;
};

// The reader's test of the server variant: trimmed and lower-cased, equal to "tion".
bool IsTionDevice(std::string_view device);

struct OpcTagLine {
    std::string shortName;  // the key: system name, "/", tag name
    OpcItemPath path;
    OpcHostLogin login;  // defaults when the host is empty
};

struct OpcTagFile {
    std::vector<OpcTagLine> tags;  // every [TAGS] key in file order, repeated keys included
    // Server class choice, decided by the last tag that has a host: 0 for a "tion" device, else 1;
    // nullopt when no tag has a host (the client keeps what it had).
    std::optional<std::uint8_t> deviceKind;
};

// nullopt when the file does not exist. Sections and keys other than [TAGS] and the hosts' sections
// are ignored; section and key names are compared without regard to case.
std::optional<OpcTagFile> ReadOpcTagFile(const std::filesystem::path& file);

}  // namespace thermodesk::opc
