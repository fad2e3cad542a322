#pragma once
// Writing the OPC tag file, which ThermoDesk does once per start in OPC mode before the OPC client may
// initialise: INI syntax, LF line ends, CP1251 on disk; strings here are UTF-8. Every OPC item the
// driver uses is listed under its short name, with the remote host and its log-on data.
// The file holds the remote host's password in the clear (the client needs it to log on), so it is
// created readable and writable by its owner only.
// Stateless functions: callable from any thread.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace thermodesk::opc {

inline constexpr std::string_view kServerProgId = "TELMIRA.TBS.OPC";
inline constexpr char kTagFileUnwritableText[] = "Не удалось записать файл тегов OPC ";

// The [System] settings as read from the INI file (keys RemHost, RemUser, RemPass, Device, each
// trimmed; a missing key reads "0", "0", "0" and "pc"). An empty host selects the local server.
struct OpcServerLogin {
    std::string remoteHost;
    std::string userName;
    std::string password;
    std::string device;  // server variant; exactly "tion" separates system and tag by "."
};

// The tag file's place: the program's path with its extension replaced by ".opc".
std::filesystem::path OpcTagFilePath(const std::filesystem::path& executable);

// The whole file as bytes (CP1251). `systemNames` holds the OPC system name of every device of the
// kernel's device list, in list order; a blank name contributes nothing.
std::string OpcTagFileText(const OpcServerLogin& login, std::span<const std::string> systemNames);

// Creates or replaces `file` with OpcTagFileText, mode 0600, in one synced step (a reader never sees
// half a file). False when it could not be written, with the system's reason in `reason` when given;
// nothing is left behind then.
bool WriteOpcTagFile(const std::filesystem::path& file, const OpcServerLogin& login,
                     std::span<const std::string> systemNames, std::string* reason = nullptr);
// What the operator reads when the tag file cannot be written: its path and the system's reason.
std::string TagFileUnwritableText(const std::filesystem::path& file, const std::string& reason);

}  // namespace thermodesk::opc
