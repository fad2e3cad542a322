#include "trendscope/reader/CChart.h"

namespace trendscope {

CChart::CChart(const std::string& path, RecordReading& reading) {
    RecordFile file = ReadProtocolRecords(path, reading);
    SeriesName = std::move(file.SeriesName);
    FirstTime = file.FirstTime;
    Records = std::move(file.Records);
    Series.reserve(Records.size());
    for (const CRecord& record : Records) Series.push_back({record.Time, record.Value});
}

}  // namespace trendscope
