#pragma once
// One protocol's run quality report as data, and the JSON form of several for scripts. Plain C++; the
// PDF page is drawn from this in the Qt layer. Any one thread.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "trendscope/report/ProgramSidecar.h"
#include "trendscope/report/ProtocolRows.h"
#include "trendscope/report/RunRules.h"
#include "trendscope/report/SealCheck.h"

namespace trendscope::report {

struct ReportHeader {
    std::string group;
    std::string device;
    std::string detail;
    std::string operation;
    std::string performer;
    std::string note;
    std::string startText;
};

struct ProtocolReport {
    std::filesystem::path file;
    std::string sha256;
    SealState seal = SealState::Unsealed;
    Band band;
    ReportHeader header;
    std::optional<ProgramSidecar> sidecar;
    ProtocolRows rows;
    RunEvaluation run;
};

// Nothing when the file cannot be read; `error` then says why.
std::optional<ProtocolReport> BuildProtocolReport(const std::filesystem::path& file, const Band& band,
                                                  std::string* error);

// One JSON array with an object per report (UTF-8, keys in a fixed order, two-space indent).
std::string ReportsJson(const std::vector<ProtocolReport>& reports);

// "ГОДЕН", "БРАК", "НЕПОЛНЫЕ ДАННЫЕ".
const char* VerdictText(Verdict verdict);

// "±14 °C (класс 5)" or "±5 °C".
std::string BandText(const Band& band);

}  // namespace trendscope::report
