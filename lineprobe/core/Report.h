#pragma once
// The text file "save report" writes: where and how the line was tested, then the result list as shown.
// UTF-8, one line per "\n". Any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/time/Clock.h"
#include "lineprobe/core/LineState.h"

namespace lineprobe {

std::string FormatReport(const LineState& state, const timekeeping::LocalDateTime& when,
                         const std::vector<std::string>& lines);

// nullopt when written; else the reason.
std::optional<std::string> SaveReport(const std::filesystem::path& file, const std::string& report);

}  // namespace lineprobe
