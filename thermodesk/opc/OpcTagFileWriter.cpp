/*
 * Builds the tag file's text and writes it: an optional host section with the log-on keys, then
 * one [TAGS] line per canonical register tag for each non-blank system, converted to CP1251 once
 * at the end and handed to ReplaceFile.
 */
#include "thermodesk/opc/OpcTagFileWriter.h"

#include "common/files/ReplaceFile.h"
#include "common/files/SystemError.h"
#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"
#include "thermodesk/registers/RegisterMap.h"

namespace thermodesk::opc {

std::filesystem::path OpcTagFilePath(const std::filesystem::path& executable) {
    std::filesystem::path file = executable;
    // For example thermodesk.exe becomes thermodesk.opc; a path without an extension simply gains
    // one.
    file.replace_extension(".opc");
    return file;
}

std::string OpcTagFileText(const OpcServerLogin& login, std::span<const std::string> systemNames) {
    std::string out;
    std::string prefix;
    if (!login.remoteHost.empty()) {
        out += "[" + login.remoteHost + "]\n";
        out += "UserName = " + login.userName + "\n";
        out += "Password = " + login.password + "\n";
        out += "Device = " + login.device + "\n";
        prefix = "\\\\" + login.remoteHost + "\\";
    }
    out += "\n[TAGS]\n\n";
    // Only the exact text "tion" switches to "."; the key always uses "/". With host srv, system
    // Z1 and tag T a line reads Z1/T = \\srv\TELMIRA.TBS.OPC\Z1/T.
    const char separator = login.device == "tion" ? '.' : '/';
    for (const std::string& system : systemNames) {
        // The blank test trims, but a kept name is written untrimmed.
        if (text::Trim(system).empty()) continue;
        for (const registers::RegisterTag& tag : registers::kCanonicalTags) {
            out += system;
            out += '/';
            out += tag.name;
            out += " = ";
            out += prefix;
            out += kServerProgId;
            out += '\\';
            out += system;
            out += separator;
            out += tag.name;
            out += '\n';
        }
        out += '\n';
    }
    return text::Utf8ToCp1251(out);
}

bool WriteOpcTagFile(const std::filesystem::path& file, const OpcServerLogin& login,
                     std::span<const std::string> systemNames, std::string* reason) {
    const files::WriteResult written =
        files::ReplaceFile(file, OpcTagFileText(login, systemNames), files::FileAccess::OwnerOnly);
    // reason is touched only on failure and only when a pointer was passed.
    if (!written && reason) *reason = files::SystemErrorText(written.error);
    return static_cast<bool>(written);
}

std::string TagFileUnwritableText(const std::filesystem::path& file, const std::string& reason) {
    return kTagFileUnwritableText + file.string() + ": " + reason + ".";
}

}  // namespace thermodesk::opc
