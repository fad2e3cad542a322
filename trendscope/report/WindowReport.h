#pragma once
// The window's side of the run quality report, as plain rules: which protocols "Отчёт…" reports,
// the band setting as the settings file keeps it, and the seal line of the details memo.
// User-interface thread (it reads the archive list).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trendscope/archive/ArchiveList.h"
#include "trendscope/report/RunRules.h"

namespace trendscope::report {

inline constexpr char kReportNothingChosenText[] =
    "Отчёт строится по нарисованным протоколам, а если их нет - по выбранному в списке: выберите протокол.";

// Settings file key (section "System") of the band: "class N" or "band C".
inline constexpr char kReportBandKey[] = "ReportBand";

// The drawn protocols in the list's order; when none is drawn, the selected row's protocol.
std::vector<std::string> ChosenReportFiles(const ArchiveList& archive,
                                           std::optional<std::size_t> selectedRow);

std::string BandSettingText(const Band& band);
// Class 5 for a missing or unreadable value.
Band ParseBandSetting(std::string_view text);

// "Печать: MATCH" and the like, for the protocol at `path`.
std::string SealDetailLine(const std::string& path);

}  // namespace trendscope::report
