#pragma once
// trendscope's command line: the window (the default), or one of the modes that need no display.

#include <QStringList>

#include <optional>
#include <string>

#include "trendscope/cli/ExportModes.h"
#include "trendscope/report/ReportMode.h"
#include "trendscope/ui/PlotExport.h"

namespace trendscope {

inline constexpr int kExitUsage = 2;

struct CommandLine {
    enum class Mode { Window, List, Records, Plot, Verify, Report, Help, Version, Usage };
    Mode mode = Mode::Window;
    std::string usageError;  // Mode::Usage: what is wrong
    std::string helpText;
    std::optional<std::string> settingsFile;  // --ini
    ListOptions list;
    RecordsOptions records;
    ui::PlotOptions plot;      // files, output, size and column; the rest comes from the settings
    std::string verifyFolder;  // --verify
    report::ReportOptions report;
};

// `arguments` as QCoreApplication::arguments() gives them (the program first).
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace trendscope
