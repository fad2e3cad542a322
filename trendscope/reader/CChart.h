#pragma once
// The chart of one protocol: the records read from its file and the curve drawn from them.
// Owned by its CProtocol while the protocol is drawn; used on the user-interface thread only.

#include <string>
#include <vector>

#include "trendscope/reader/CRecord.h"
#include "trendscope/reader/RecordReader.h"

namespace trendscope {

class CChart final {
public:
    CChart() = default;
    // Reads every record of the file (see ReadProtocolRecords; workbook errors propagate) and makes
    // the curve from them.
    CChart(const std::string& path, RecordReading& reading);
    CChart(const CChart&) = delete;
    CChart& operator=(const CChart&) = delete;

    std::string SeriesName;
    double FirstTime = 0;
    double LabelX = 0;
    double LabelGap = 0;
    std::vector<CRecord> Records;
    std::vector<SeriesPoint> Series;
};

}  // namespace trendscope
