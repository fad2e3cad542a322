#pragma once
// Where the archive lies: the default folder beside the working directory at start (AppDir), the
// configured folder resolved against AppDir, and a chosen folder written relative to AppDir the way
// the settings file keeps it. Folder texts end with a separator. Paths are UTF-8 and use "/"; a "\"
// from a settings file written on Windows counts as a separator too. Any thread.

#include <optional>
#include <string>
#include <string_view>

namespace trendscope {

inline constexpr const char* kDefaultFolderName = "протоколы";

// "a/b" -> "a/b/"; "" stays ""; "a\" stays.
std::string WithTrailingSeparator(std::string_view folder);

// `folder` with every "\" as "/", taken relative to appDir unless it is absolute.
std::string ResolveFolder(std::string_view appDir, std::string_view folder);

// AppDir + "/протоколы"; created when missing. nullopt when it neither exists nor can be created.
std::optional<std::string> DefaultProtocolDir(std::string_view appDir);

// The configured folder when it exists or can be created (it is created then); otherwise the default.
std::string ProtocolDirAtStart(std::string_view appDir, std::string_view configured,
                               std::string_view fallback);

// A chosen folder as the settings keep it: relative to appDir ("../x/" climbs one level), with a
// trailing separator; appDir itself becomes appDir + "/".
std::string RelativeToAppDir(std::string_view appDir, std::string_view chosen);

// The message when a folder typed into the settings does not exist.
std::string MissingFolderMessage(std::string_view folder);

}  // namespace trendscope
