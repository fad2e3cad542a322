#pragma once
// TrendScope's settings file: section "System" of the INI file named after the program (its path with
// the extension ".ini"). Read at start; written at shutdown, except SearchDeep and MaxTitleLines, which
// are set by hand. Not synchronised: the user-interface thread reads and writes it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/ini/ProfileFile.h"
#include "trendscope/print/PrinterGeometry.h"

namespace trendscope {

inline constexpr const char* kSettingsSection = "System";

struct ViewerSettings {
    std::string ProtocolDir;      // may be relative to the working directory at start
    PrintMarginsMm PrintMargins;  // left, top, right, bottom
    float FontSize = 12;          // chart title and axis labels, 1..30 in the dialog
    int WindowCW = 800;
    int WindowCH = 700;
    bool WindowMax = false;
    bool BrowseSubFolders = true;
    std::int16_t SearchDeep = 1000;    // values beyond 0..32767 are clamped into it
    std::uint8_t MaxTitleLines = 100;  // the INI value modulo 256
};

// "program" -> "program.ini", "trendscope.exe" -> "trendscope.ini".
std::filesystem::path SettingsPathFor(const std::filesystem::path& program);

// nullopt when the file does not exist. Missing keys and values that do not read take the defaults.
std::optional<ViewerSettings> LoadSettings(const ini::ProfileFile& file);

// The shutdown write. False when the file no longer exists (nothing is written then) or cannot be
// written. A maximized window writes WindowMax=1 only and keeps the stored size.
bool SaveSettings(ini::ProfileFile& file, const ViewerSettings& settings, bool maximized, int windowWidth,
                  int windowHeight);

}  // namespace trendscope
