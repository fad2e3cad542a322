#pragma once
// The record reader: every data row of a protocol file becomes a CRecord (date-time and one value).
// Text protocols in the CSV layout ThermoDesk writes (decimal comma, two value columns), the older
// blank-separated TXT layout and the exponent layout; workbooks (.xls) with the date-time in the first
// column and the value in the fourth. Runs on the user-interface thread and yields through the pacer.

#include <string>
#include <vector>

#include "trendscope/reader/CRecord.h"
#include "trendscope/reader/YieldPacer.h"

namespace trendscope {

inline constexpr std::size_t kMaxDataLineLength = 2000;

// What a read takes from the viewer and gives back to it.
struct RecordReading {
    int ValueColumn = 0;       // 0 working temperature, 1 auxiliary temperature (text layouts only)
    bool AbsoluteTime = true;  // false: times are days since the protocol's first record
    double MaxValue = 0;       // raised by every accepted record
    YieldPacer* Pacer = nullptr;
};

struct RecordFile {
    bool Opened = false;     // false: a text file that could not be opened (no records)
    std::string SeriesName;  // file name before its first "."; empty for a workbook
    double FirstTime = 0;    // absolute time of the first row whose date and time converted
    std::vector<CRecord> Records;
};

// Throws WorkbookError when a workbook cannot be opened or has no sheet named after the file.
RecordFile ReadProtocolRecords(const std::string& path, RecordReading& reading);

}  // namespace trendscope
