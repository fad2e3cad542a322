/*
 * Rules the main window uses for the run quality report: which protocols to report, how the band
 * is written to and read from settings, and the seal line shown for a protocol.
 */
#include "trendscope/report/WindowReport.h"

#include "common/text/Numbers.h"
#include "trendscope/report/SealCheck.h"

namespace trendscope::report {

std::vector<std::string> ChosenReportFiles(const ArchiveList& archive,
                                           std::optional<std::size_t> selectedRow) {
    std::vector<std::string> files;
    for (std::size_t row = 0; row < archive.RowCount(); ++row) {
        if (archive.Row(row).IsDrawn()) files.push_back(archive.Row(row).FilePath);
    }
    // The selection counts only when nothing is drawn and the row index is in range.
    if (files.empty() && selectedRow && *selectedRow < archive.RowCount())
        files.push_back(archive.Row(*selectedRow).FilePath);
    return files;
}

std::string BandSettingText(const Band& band) {
    if (band.furnaceClass) return "class " + std::to_string(*band.furnaceClass);
    return "band " + text::FormatShortest(band.halfWidth);
}

Band ParseBandSetting(std::string_view value) {
    value = text::Trim(value);
    // Trim first, so "  class 3 " gives ±8 and "band 12.5" gives ±12.5 with no class.
    if (value.starts_with("class ")) {
        if (const auto number = text::ParseInteger(value.substr(6))) {
            if (const auto band = BandOfClass(static_cast<int>(*number))) return *band;
        }
    } else if (value.starts_with("band ")) {
        if (const auto halfWidth = text::ParseDecimal(value.substr(5));
            halfWidth && *halfWidth > 0 && *halfWidth <= 1000)
            return Band{*halfWidth, std::nullopt};
    }
    // An unknown class, a width outside (0, 1000] or any other text falls back to class 5.
    return *BandOfClass(kDefaultFurnaceClass);
}

std::string SealDetailLine(const std::string& path) {
    return std::string("Печать: ") + SealWord(CheckSeal(path).state);
}

}  // namespace trendscope::report
