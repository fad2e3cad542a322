/*
 * Works out folder texts. Backslashes become slashes, relative folders are prefixed with AppDir,
 * and chosen absolute folders are made relative to AppDir with lexical path operations that do not
 * touch the disk. Only ExistsOrCreated touches the file system, for DefaultProtocolDir and
 * ProtocolDirAtStart. It creates missing folders and reports failure through an error_code instead
 * of throwing.
 */
#include "trendscope/viewer/FolderRules.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace trendscope {
namespace {

namespace fs = std::filesystem;

std::string Slashes(std::string_view text) {
    std::string path(text);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// std::filesystem reads UTF-8 reliably only through char8_t, so the bytes are copied into a
// u8string; a plain std::string would be read in the native narrow encoding.
fs::path FromUtf8(std::string_view path) {
    return fs::path(std::u8string(path.begin(), path.end()));
}

std::string ToUtf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// create_directories makes every missing level. Success is judged by the folder being a directory
// afterwards.
bool ExistsOrCreated(const std::string& folder) {
    std::error_code error;
    if (fs::is_directory(FromUtf8(folder), error)) return true;
    fs::create_directories(FromUtf8(folder), error);
    return !error && fs::is_directory(FromUtf8(folder), error);
}

}  // namespace

std::string WithTrailingSeparator(std::string_view folder) {
    std::string text(folder);
    if (!text.empty() && text.back() != '/' && text.back() != '\\') text += '/';
    return text;
}

std::string ResolveFolder(std::string_view appDir, std::string_view folder) {
    const std::string path = Slashes(folder);
    // An empty folder stays empty, and one starting with "/" is taken as absolute. For example,
    // appDir "/opt/ts" with "data\old" gives "/opt/ts/data/old".
    if (path.empty() || path.front() == '/') return path;
    return WithTrailingSeparator(appDir) + path;
}

std::optional<std::string> DefaultProtocolDir(std::string_view appDir) {
    std::string folder = WithTrailingSeparator(appDir) + kDefaultFolderName;
    if (!ExistsOrCreated(folder)) return std::nullopt;
    return folder;
}

std::string ProtocolDirAtStart(std::string_view appDir, std::string_view configured,
                               std::string_view fallback) {
    // The configured text is returned as written. Only the existence check uses the resolved path.
    if (!configured.empty() && ExistsOrCreated(ResolveFolder(appDir, configured)))
        return std::string(configured);
    return std::string(fallback);
}

std::string RelativeToAppDir(std::string_view appDir, std::string_view chosen) {
    const std::string path = Slashes(chosen);
    // A relative choice is returned with its slashes turned and a trailing separator added,
    // without reference to appDir.
    if (path.empty() || path.front() != '/') return WithTrailingSeparator(path);
    const std::string relative =
        ToUtf8(FromUtf8(path).lexically_normal().lexically_relative(FromUtf8(appDir).lexically_normal()));
    // An empty result, meaning no relative path exists, and "." for appDir itself both give appDir
    // with a separator.
    if (relative.empty() || relative == ".") return WithTrailingSeparator(appDir);
    return WithTrailingSeparator(relative);
}

std::string MissingFolderMessage(std::string_view folder) {
    return "Директория " + std::string(folder) + " не существует. Каталог протоколов не изменен.";
}

}  // namespace trendscope
