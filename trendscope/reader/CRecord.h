#pragma once

namespace trendscope {

// One data point of a protocol: `Time` in days since 30 December 1899 (or since the protocol's first
// record in relative time), `Value` the selected value column.
struct CRecord {
    double Time = 0;
    float Value = 0;
};

// One point of a curve as drawn; shifting a curve moves these, never the records.
struct SeriesPoint {
    double x = 0;
    double y = 0;
};

}  // namespace trendscope
