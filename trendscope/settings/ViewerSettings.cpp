/*
 * Reads and writes the viewer settings in one INI section through ini::ProfileFile. LoadSettings
 * starts from the struct defaults and replaces each value only when its key exists and its text
 * parses within range. SaveSettings writes back the values the viewer changes at shutdown, and
 * stops at the first failed write. The private helpers parse integers and margin lists and format
 * a float for the file.
 */
#include "trendscope/settings/ViewerSettings.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>

#include "common/text/Numbers.h"

namespace trendscope {
namespace {

// Nullopt when the key is missing, does not parse, or does not fit in an int; callers then keep
// their default.
std::optional<int> ReadInt(const ini::ProfileFile& file, const char* key) {
    const std::optional<std::string> value = file.Read(kSettingsSection, key);
    if (!value) return std::nullopt;
    const std::optional<long long> number = text::ParseInteger(*value);
    if (!number || *number < INT_MIN || *number > INT_MAX) return std::nullopt;
    return static_cast<int>(*number);
}

// Four integers separated by commas; a field that is missing or not a number is 0.
PrintMarginsMm ParseMargins(std::string_view value) {
    std::array<int, 4> fields{};
    for (std::size_t i = 0; i < fields.size() && !value.empty(); ++i) {
        const std::size_t comma = value.find(',');
        const std::optional<long long> number = text::ParseInteger(value.substr(0, comma));
        fields[i] = number && *number >= INT_MIN && *number <= INT_MAX ? static_cast<int>(*number) : 0;
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    }
    return {fields[0], fields[1], fields[2], fields[3]};
}

std::string FloatText(float value) {
    char buffer[32];
    // std::to_chars gives the shortest text that reads back as the same float, and 32 bytes is
    // enough for any float.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::filesystem::path SettingsPathFor(const std::filesystem::path& program) {
    std::filesystem::path path = program;
    path.replace_extension(".ini");
    return path;
}

std::optional<ViewerSettings> LoadSettings(const ini::ProfileFile& file) {
    if (!file.Exists()) return std::nullopt;
    ViewerSettings settings;
    settings.ProtocolDir = file.ReadString(kSettingsSection, "ProtocolDir", "");
    settings.PrintMargins = ParseMargins(file.ReadString(kSettingsSection, "PrintMargins", ""));
    if (const auto size = file.Read(kSettingsSection, "FontSize")) {
        const std::optional<double> number = text::ParseDecimal(*size);
        // Values beyond the float range are ignored rather than cast, so the default stays.
        if (number && std::fabs(*number) <= FLT_MAX) settings.FontSize = static_cast<float>(*number);
    }
    settings.WindowCW = ReadInt(file, "WindowCW").value_or(settings.WindowCW);
    settings.WindowCH = ReadInt(file, "WindowCH").value_or(settings.WindowCH);
    // Any nonzero integer counts as true.
    settings.WindowMax = ReadInt(file, "WindowMax").value_or(settings.WindowMax) != 0;
    settings.BrowseSubFolders = ReadInt(file, "BrowseSubFolders").value_or(settings.BrowseSubFolders) != 0;
    settings.SearchDeep = static_cast<std::int16_t>(
        std::clamp(ReadInt(file, "SearchDeep").value_or(settings.SearchDeep), 0, 32767));
    settings.MaxTitleLines =
        static_cast<std::uint8_t>(ReadInt(file, "MaxTitleLines").value_or(settings.MaxTitleLines) & 0xFF);
    return settings;
}

bool SaveSettings(ini::ProfileFile& file, const ViewerSettings& settings, bool maximized, int windowWidth,
                  int windowHeight) {
    if (!file.Exists()) return false;
    const PrintMarginsMm& m = settings.PrintMargins;
    // The && chain skips every later write once one fails, and the result reports that failure.
    bool written = file.Write(kSettingsSection, "ProtocolDir", settings.ProtocolDir) &&
                   file.Write(kSettingsSection, "PrintMargins",
                              text::Format("%d,%d,%d,%d", m.Left, m.Top, m.Right, m.Bottom)) &&
                   file.Write(kSettingsSection, "FontSize", FloatText(settings.FontSize));
    // When maximized, only the flag is written, so the stored size from an earlier normal window
    // survives.
    if (maximized) {
        written = written && file.Write(kSettingsSection, "WindowMax", "1");
    } else {
        written = written && file.Write(kSettingsSection, "WindowMax", "0") &&
                  file.Write(kSettingsSection, "WindowCW", std::to_string(windowWidth)) &&
                  file.Write(kSettingsSection, "WindowCH", std::to_string(windowHeight));
    }
    return written && file.Write(kSettingsSection, "BrowseSubFolders", settings.BrowseSubFolders ? "1" : "0");
}

}  // namespace trendscope
