#pragma once
// The chart of one protocol: the curve read from its file, kept once, and what the chart needs of it
// on every paint worked out when it is read. Owned by its CProtocol while the protocol is drawn; used
// on the user-interface thread only.

#include <memory>
#include <string>

#include "trendscope/reader/CurvePoints.h"
#include "trendscope/reader/RecordReader.h"

namespace trendscope {

enum class CurveChange { None, Grew, Replaced };

class CChart final {
  public:
    // Reads every record of the file into `points` (see ProtocolRecordReader; workbook errors propagate).
    CChart(const std::string& path, RecordReading& reading, std::unique_ptr<CurvePoints> points);
    CChart(const CChart&) = delete;
    CChart& operator=(const CChart&) = delete;

    // The rows a writer has added to the file since it was read are appended to the curve; a file that
    // has become another one since (truncated and written anew, renamed over) replaces the curve with
    // its own rows. Nothing changes for a workbook or a protocol whose end has been read.
    CurveChange ReadNewRows(RecordReading& reading);
    bool MayGrow() const { return source_.MayGrow(); }

    std::string SeriesName;
    double FirstTime = 0;
    double LabelX = 0;
    double LabelGap = 0;
    std::unique_ptr<CurvePoints> Points;  // the records as the curve's points: time, value
    double MaxValue = 0;                  // the largest value among them (0 without points)
    double MinValue = 0;                  // the smallest value among them, or 0 when none is below 0

  private:
    ProtocolRecordReader source_;
};

}  // namespace trendscope
