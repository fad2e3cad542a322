/*
 * Builds the report of each file in options.Files, in that order, with options.Band; a file that
 * cannot be read goes on err and does not stop the rest.
 */
#include "trendscope/report/ReportMode.h"

namespace trendscope::report {

std::vector<ProtocolReport> BuildReports(const ReportOptions& options, std::ostream& err, bool& failed) {
    std::vector<ProtocolReport> reports;
    for (const std::string& file : options.Files) {
        std::string error;
        if (auto report = BuildProtocolReport(file, options.Band, &error)) {
            reports.push_back(std::move(*report));
        } else {
            err << "Не удаётся прочитать " << error << '\n';
            // Only ever set here, never cleared, so the caller must start it false.
            failed = true;
        }
    }
    return reports;
}

}  // namespace trendscope::report
