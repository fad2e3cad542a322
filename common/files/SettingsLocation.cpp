/*
 * Finds a program's settings file and, for the user's own location only, creates it from a default
 * text. LookupForThisProcess gathers the executable path and the environment into a
 * SettingsLookup. LocateSettings turns that lookup into a path and an origin. EnsureSettingsFile
 * then checks for the file at that location or creates it, and SettingsMissingText builds the
 * message for a file that is absent.
 */
#include "common/files/SettingsLocation.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <system_error>

#include "common/text/Cp1251.h"

namespace files {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Without an absolute XDG_CONFIG_HOME and without HOME the result is empty, which LocateSettings
// takes to mean there is no user folder.
std::filesystem::path UserConfigFolder(const SettingsLookup& lookup) {
    // The XDG rule: a relative XDG_CONFIG_HOME is invalid and ignored.
    if (!lookup.xdgConfigHome.empty() && std::filesystem::path(lookup.xdgConfigHome).is_absolute()) {
        return lookup.xdgConfigHome;
    }
    if (lookup.home.empty()) return {};
    return std::filesystem::path(lookup.home) / ".config";
}

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb"; the reserve allows for about one line end
// per 16 bytes.
std::string WithCrLf(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 16);
    for (const char c : utf8) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

bool WriteNewFile(const std::filesystem::path& file, const std::string& bytes) {
    // O_EXCL: two first starts at once must not overwrite each other's (or a user's) file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write that fails or takes nothing ends the loop; done then falls short of the size,
        // and the file is removed below.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // fsync is tried only once every byte is written, and a failed fsync counts as an incomplete
    // file.
    const bool complete = done == bytes.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !complete) {
        ::unlink(file.c_str());
        return false;
    }
    return true;
}

}  // namespace

SettingsLookup LookupForThisProcess(std::string program, std::filesystem::path commandLineFile) {
    SettingsLookup lookup;
    lookup.program = std::move(program);
    std::error_code error;
    // With an error_code the call does not throw; when /proc/self/exe cannot be read, executable
    // stays empty.
    lookup.executable = std::filesystem::read_symlink("/proc/self/exe", error);
    lookup.commandLineFile = std::move(commandLineFile);
    lookup.xdgConfigHome = Environment("XDG_CONFIG_HOME");
    lookup.home = Environment("HOME");
    return lookup;
}

SettingsLocation LocateSettings(const SettingsLookup& lookup) {
    if (!lookup.commandLineFile.empty()) return {lookup.commandLineFile, SettingsOrigin::CommandLine};
    std::filesystem::path beside = lookup.executable;
    // For example, /opt/app/bin/app becomes /opt/app/bin/app.ini.
    beside.replace_extension(".ini");
    std::error_code error;
    if (std::filesystem::is_regular_file(beside, error)) return {beside, SettingsOrigin::BesideExecutable};
    const std::filesystem::path folder = UserConfigFolder(lookup);
    if (folder.empty()) return {beside, SettingsOrigin::BesideExecutable};
    // For example, program "thermodesk" with HOME=/home/u and no XDG_CONFIG_HOME gives
    // /home/u/.config/thermodesk/thermodesk.ini.
    return {folder / lookup.program / (lookup.program + ".ini"), SettingsOrigin::UserConfig};
}

DefaultSettings EnsureSettingsFile(const SettingsLocation& location, std::string_view defaultUtf8) {
    std::error_code error;
    // If the existence test itself fails, the file is treated as absent and the steps below
    // decide.
    if (std::filesystem::exists(location.file, error)) return DefaultSettings::Present;
    if (location.origin != SettingsOrigin::UserConfig) return DefaultSettings::Failed;
    // Its error is ignored, because a folder that could not be made makes the write below fail
    // anyway.
    std::filesystem::create_directories(location.Folder(), error);
    // The default text first gets CR LF line ends and is then converted to CP1251.
    if (WriteNewFile(location.file, text::Utf8ToCp1251(WithCrLf(defaultUtf8))))
        return DefaultSettings::Created;
    // Another start may have made it in the meantime.
    return std::filesystem::exists(location.file, error) ? DefaultSettings::Present : DefaultSettings::Failed;
}

std::string SettingsMissingText(const std::filesystem::path& file) {
    return "Не найден файл конфигурации.\n" + file.string() + "\nПрограмма будет завершена.";
}

}  // namespace files
