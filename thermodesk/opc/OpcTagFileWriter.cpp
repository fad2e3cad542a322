#include "thermodesk/opc/OpcTagFileWriter.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"
#include "thermodesk/registers/RegisterMap.h"

namespace thermodesk::opc {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::filesystem::path OpcTagFilePath(const std::filesystem::path& executable) {
    std::filesystem::path file = executable;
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
    const char separator = login.device == "tion" ? '.' : '/';
    for (const std::string& system : systemNames) {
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
                     std::span<const std::string> systemNames) {
    const std::string bytes = OpcTagFileText(login, systemNames);
    // mkstemp creates the file with mode 0600 and O_EXCL; the rename then replaces the old file whole.
    std::string temp = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (written && closed && ::rename(temp.c_str(), file.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

}  // namespace thermodesk::opc
