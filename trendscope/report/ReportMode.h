#pragma once
// `trendscope --report`: the reports of the files given, and their JSON for scripts. The PDF is the
// Qt layer's (ReportPdf). Plain C++; any one thread.

#include <ostream>
#include <string>
#include <vector>

#include "trendscope/report/ProtocolReport.h"

namespace trendscope::report {

struct ReportOptions {
    std::vector<std::string> Files;
    std::string Pdf;  // empty: no PDF
    bool Json = false;
    report::Band Band;  // class 5 unless --band or --class
};

// The report of every file that can be read; each one that cannot is said on `err` and sets `failed`.
std::vector<ProtocolReport> BuildReports(const ReportOptions& options, std::ostream& err, bool& failed);

}  // namespace trendscope::report
