#pragma once
// Every row of a ThermoDesk protocol as the run quality report needs it: both temperatures, program,
// step, phase and error, and where the record breaks (the no-answer row, the sleep marker). Rows that
// do not have the protocol's layout are skipped. Plain C++; any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trendscope::report {

// Seconds since 1 January 1970 of the local date and time written in the protocol (no time zone).
using LocalSeconds = std::int64_t;

enum class RowPhase { Waiting, Heating, Cooling, Soak, Other };

struct ReportRow {
    LocalSeconds time = 0;
    double temperature = 0;   // the working (control) temperature
    double temperature2 = 0;  // a zone's set point, a section's protective temperature
    int program = 0;          // 0 while waiting
    int step = 0;
    RowPhase phase = RowPhase::Waiting;
    int error = 0;  // the controller's error code; 0 none
};

enum class BreakKind { NoAnswer, Sleep };

struct RowBreak {
    LocalSeconds time = 0;  // of the no-answer row; the sleep marker has none: the last row's
    BreakKind kind = BreakKind::NoAnswer;
    std::size_t afterRows = 0;  // rows before it
};

struct ProtocolRows {
    std::vector<ReportRow> rows;
    std::vector<RowBreak> breaks;
};

// `bytes`: the file as written (CP1251, CR LF).
ProtocolRows ReadProtocolRows(std::string_view bytes);

// "dd.mm.yyyy hh:mm:ss".
std::string FormatLocalSeconds(LocalSeconds time);

}  // namespace trendscope::report
