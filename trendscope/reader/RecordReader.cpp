/*
 * Reads protocol rows into records and hands them to a RecordSink through a Batch, which buffers
 * 4096 at a time and flushes the rest when it is destroyed at the end of a read. Between calls,
 * ProtocolRecordReader keeps the offset of the next unread line and the identity and size it last
 * saw. A later ReadText therefore opens the file anew, seeks past what was read and takes only new
 * rows. TimeOf turns date and time texts into absolute or relative times. ReadProtocolRecords is
 * the one-shot form, collecting into a vector.
 */
#include "trendscope/reader/RecordReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "trendscope/reader/DataRow.h"
#include "trendscope/reader/DateTimeText.h"
#include "trendscope/reader/LineReader.h"
#include "trendscope/reader/ProtocolPath.h"
#include "trendscope/reader/TextFields.h"
#include "trendscope/reader/Workbook.h"

namespace trendscope {
namespace {

// Collects records and hands them on in batches, so the sink is called rarely.
class Batch {
  public:
    Batch(RecordSink& sink, RecordReading& reading) : sink_(sink), reading_(reading) {}
    ~Batch() { Flush(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void Add(double time, float value) {
        // Only a value above the current MaxValue raises it, so while MaxValue is 0 negative
        // values leave it unchanged.
        if (value > reading_.MaxValue) reading_.MaxValue = value;
        records_[size_++] = {time, value};
        ++taken_;
        // A full array goes to the sink at once; the destructor sends what is left.
        if (size_ == records_.size()) Flush();
    }
    void Tick() {
        if (reading_.Pacer != nullptr) reading_.Pacer->Tick();
    }
    std::size_t Taken() const { return taken_; }

  private:
    void Flush() {
        if (size_ > 0) sink_.Take(std::span<const CRecord>(records_.data(), size_));
        size_ = 0;
    }

    RecordSink& sink_;
    RecordReading& reading_;
    std::array<CRecord, 4096> records_;
    std::size_t size_ = 0;
    std::size_t taken_ = 0;
};

class CollectingSink final : public RecordSink {
  public:
    explicit CollectingSink(std::vector<CRecord>& records) : records_(records) {}
    void Take(std::span<const CRecord> records) override {
        records_.insert(records_.end(), records.begin(), records.end());
    }
    // Drops what was collected, for a file read again from its start.
    void Discard() override { records_.clear(); }

  private:
    std::vector<CRecord>& records_;
};

}  // namespace

// Only these settings are copied; MaxValue and Pacer come from the RecordReading passed to each
// Read.
ProtocolRecordReader::ProtocolRecordReader(std::string path, const RecordReading& settings)
    : path_(std::move(path)),
      valueColumn_(settings.ValueColumn),
      absoluteTime_(settings.AbsoluteTime),
      holdBack_(settings.HoldBackUnfinishedLine) {}

std::size_t ProtocolRecordReader::Read(RecordSink& sink, RecordReading& reading) {
    const bool first = !started_;
    started_ = true;
    // A workbook is read once, on the first call only.
    if (IsWorkbookPath(path_)) return first ? ReadWorkbook(sink, reading) : 0;
    if (first) seriesName_ = SeriesNameOf(path_);
    // A text file that could not be opened on the first call leaves mayGrow_ false, so it is not
    // tried again; the same holds for one whose end was seen.
    if (!first && !mayGrow_) return 0;
    return ReadText(sink, reading);
}

std::optional<double> ProtocolRecordReader::TimeOf(std::string_view date, std::optional<double> fraction) {
    // A date text equal to the last one reuses its parsed day; a date that failed to parse stays
    // nullopt until the text changes.
    if (date != lastDate_) {
        lastDay_ = DateFromText(date);
        lastDate_.assign(date);
    }
    if (!lastDay_ || !fraction) return std::nullopt;
    const double at = *lastDay_ + *fraction;
    // The first time that converts becomes firstTime_ in either mode. In relative mode, a row at
    // 18:00 on the day of a first row at 12:00 gives 0.25.
    if (firstTime_ == 0) firstTime_ = at;
    return absoluteTime_ ? at : at - firstTime_;
}

void ProtocolRecordReader::StartOver(RecordSink& sink) {
    sink.Discard();
    offset_ = 0;
    firstTime_ = 0;
    dataSeen_ = false;
}

std::size_t ProtocolRecordReader::ReadText(RecordSink& sink, RecordReading& reading) {
    BoundedLineReader lines(path_, kMaxDataLineLength);
    if (!lines.IsOpen()) return 0;  // gone for now: the curve stays as it was
    if (!opened_) {
        opened_ = mayGrow_ = true;
    } else if (lines.Identity() != identity_ || lines.Size() < seenSize_) {
        // Truncated and written anew, or another file renamed over it: its rows, not the old ones.
        StartOver(sink);
    } else if (lines.Size() == seenSize_) {
        // Same identity and size as last seen means no new bytes.
        return 0;
    }
    identity_ = lines.Identity();
    // A failed seek leaves every position as it was, so the next call tries again.
    if (!lines.Seek(offset_)) return 0;
    Batch batch(sink, reading);
    std::string_view line;
    ThermoDeskRow fixed;
    while (lines.Next(line)) {
        // Counted before the hold-back check, so a held-back line's bytes count as seen and an
        // unchanged size later reads nothing.
        seenSize_ = lines.Offset();
        // Held back, the line is read again from its start next time.
        if (!lines.LastLineEnded() && holdBack_) break;
        // offset_ moves past each line taken, even one that yields no record, so no line is parsed
        // twice.
        offset_ = lines.Offset();
        if (ReadThermoDeskRow(line, fixed)) {
            batch.Tick();
            // The fast path gets its time from whole seconds and its value from the column chosen
            // at construction.
            const std::optional<double> time = TimeOf(fixed.date, DayFraction(fixed.secondOfDay));
            if (!time) continue;
            batch.Add(*time, ThermoDeskValue(valueColumn_ == 0 ? fixed.working : fixed.auxiliary));
            dataSeen_ = true;
            continue;
        }
        if (!IsDataLike(line)) {
            // The first non-blank line that is not data after the data ends the protocol.
            if (dataSeen_ && !TrimControls(line).empty()) {
                // offset_ already lies past this line, and mayGrow_ false makes every later Read
                // return 0.
                mayGrow_ = false;
                break;
            }
            continue;
        }
        batch.Tick();
        // Data-like rows that do not start with a digit are ticked but skipped.
        if (!StartsWithDigit(line)) continue;
        const DataRowTokens row = SplitDataRow(line);
        if (!row.accepted) continue;
        const std::optional<double> time = TimeOf(row.date, TimeFromText(row.time));
        if (!time) continue;
        // The exponent layout has one value text, so the value column applies only to the
        // two-column layouts.
        const std::optional<float> value =
            row.exponentLayout ? ExponentValue(row.first)
                               : ColumnValue(valueColumn_ == 0 ? row.first : row.second, row.semicolonLayout);
        if (!value) continue;
        batch.Add(*time, *value);
        dataSeen_ = true;
    }
    // After an early break the size at opening still counts as seen, so an unchanged file is not
    // read again.
    seenSize_ = std::max(seenSize_, lines.Size());
    return batch.Taken();
}

std::size_t ProtocolRecordReader::ReadWorkbook(RecordSink& sink, RecordReading& reading) {
    // The date and time in the first column, the value in the fourth.
    static constexpr std::uint16_t kColumns[] = {0, 3};
    const std::vector<SheetRow> rows = ReadSheetColumns(path_, SheetNameOf(path_), kColumns, UINT32_MAX);
    // Set only once the sheet was read; a thrown WorkbookError leaves it false.
    opened_ = true;
    Batch batch(sink, reading);
    for (std::size_t row = 1; row < rows.size(); ++row) {
        batch.Tick();
        std::string_view date, clock;
        // The first column holds date and time as one text, split at blanks; the value is read
        // with a decimal point.
        if (!SplitDateAndTime(rows[row][0], date, clock)) continue;
        const std::optional<double> time = TimeOf(date, TimeFromText(clock));
        if (!time) continue;
        const std::optional<float> value = ColumnValue(rows[row][1], false);
        if (!value) continue;
        batch.Add(*time, *value);
    }
    return batch.Taken();
}

RecordFile ReadProtocolRecords(const std::string& path, RecordReading& reading) {
    RecordFile file;
    // Only text protocols get a reserve; size / 64 errs above the row size and is capped at four
    // million records.
    if (!IsWorkbookPath(path)) {
        struct stat info {};
        // A ThermoDesk row is about 90 bytes; a guess only saves re-allocations.
        if (::stat(path.c_str(), &info) == 0 && info.st_size > 0)
            file.Records.reserve(static_cast<std::size_t>(std::min<off_t>(info.st_size / 64, 4'000'000)));
    }
    ProtocolRecordReader reader(path, reading);
    CollectingSink sink(file.Records);
    // A single Read, so rows added later are not followed.
    reader.Read(sink, reading);
    file.Opened = reader.Opened();
    file.SeriesName = reader.SeriesName();
    file.FirstTime = reader.FirstTime();
    return file;
}

}  // namespace trendscope
