#pragma once
// The record reader: every data row of a protocol file becomes a CRecord (date-time and one value).
// Text protocols in the CSV layout ThermoDesk writes (decimal comma, two value columns), the older
// blank-separated TXT layout and the exponent layout; workbooks (.xls) with the date-time in the first
// column and the value in the fourth. A text protocol that is still being written can be followed:
// later reads take only the rows added since, and a file that has become another one (truncated and
// written anew, or renamed over) is read again from its start. Runs on the user-interface thread and
// yields through the pacer.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "trendscope/reader/CRecord.h"
#include "trendscope/reader/LineReader.h"
#include "trendscope/reader/YieldPacer.h"

namespace trendscope {

inline constexpr std::size_t kMaxDataLineLength = 2000;

// What a read takes from the viewer and gives back to it.
struct RecordReading {
    int ValueColumn = 0;       // 0 working temperature, 1 auxiliary temperature (text layouts only)
    bool AbsoluteTime = true;  // false: times are days since the protocol's first record
    // A last line without its line end may be a row its writer has not finished: hold it back until
    // its line end is written, however long that takes. Otherwise the end of the file ends the line.
    bool HoldBackUnfinishedLine = false;
    double MaxValue = 0;  // raised by every accepted record
    YieldPacer* Pacer = nullptr;
};

// Takes the records in batches, in file order.
class RecordSink {
  public:
    virtual ~RecordSink() = default;
    virtual void Take(std::span<const CRecord> records) = 0;
    // The file has become another one: the records taken so far are no longer its records. The ones
    // that follow are read from its start.
    virtual void Discard() = 0;
};

class ProtocolRecordReader final {
  public:
    // The value column, the time mode and the unfinished-line rule are those of `settings`.
    ProtocolRecordReader(std::string path, const RecordReading& settings);
    ProtocolRecordReader(const ProtocolRecordReader&) = delete;
    ProtocolRecordReader& operator=(const ProtocolRecordReader&) = delete;

    // The first call reads the file; later calls read the rows of a text protocol added since (nothing
    // once its end was seen). Before a later read the file's identity and size are compared with what
    // the last read saw: a file that shrank or is another one is Discard()ed and read from its start.
    // Raises reading.MaxValue and yields through reading.Pacer. Returns how many records were taken.
    // Throws WorkbookError when a workbook cannot be opened or has no sheet named after the file.
    std::size_t Read(RecordSink& sink, RecordReading& reading);

    bool Opened() const { return opened_; }  // false: a text file that could not be opened
    const std::string& SeriesName() const { return seriesName_; }  // before the first "."; "" for a workbook
    double FirstTime() const { return firstTime_; }  // absolute time of the first row that converted
    // A text protocol whose end has not been seen: rows may still be added.
    bool MayGrow() const { return mayGrow_; }

  private:
    std::size_t ReadText(RecordSink& sink, RecordReading& reading);
    // Forgets what was read of the file, for a file that has become another one.
    void StartOver(RecordSink& sink);
    std::size_t ReadWorkbook(RecordSink& sink, RecordReading& reading);
    std::optional<double> TimeOf(std::string_view date, std::optional<double> fraction);

    std::string path_;
    int valueColumn_;
    bool absoluteTime_;
    bool holdBack_;
    bool started_ = false;
    bool opened_ = false;
    bool mayGrow_ = false;
    bool dataSeen_ = false;
    std::uint64_t offset_ = 0;    // where the next unread line starts
    FileIdentity identity_;       // the file the last read saw
    std::uint64_t seenSize_ = 0;  // how much of it the last read saw, a held-back line included
    std::string seriesName_;
    double firstTime_ = 0;
    std::string lastDate_;  // consecutive rows of one day parse their date once
    std::optional<double> lastDay_;
};

struct RecordFile {
    bool Opened = false;     // false: a text file that could not be opened (no records)
    std::string SeriesName;  // file name before its first "."; empty for a workbook
    double FirstTime = 0;    // absolute time of the first row whose date and time converted
    std::vector<CRecord> Records;
};

// The whole file at once. Throws WorkbookError as ProtocolRecordReader::Read does.
RecordFile ReadProtocolRecords(const std::string& path, RecordReading& reading);

}  // namespace trendscope
