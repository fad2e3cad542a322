#include "trendscope/reader/RecordReader.h"

#include <sys/stat.h>

#include <cstdint>

#include "trendscope/reader/DataRow.h"
#include "trendscope/reader/DateTimeText.h"
#include "trendscope/reader/LineReader.h"
#include "trendscope/reader/ProtocolPath.h"
#include "trendscope/reader/TextFields.h"
#include "trendscope/reader/Workbook.h"

namespace trendscope {
namespace {

// Turns date and time texts into record times; consecutive rows of one day parse their date once.
class RecordTimes {
public:
    RecordTimes(RecordFile& file, bool absolute) : file_(file), absolute_(absolute) {}

    std::optional<double> Next(std::string_view date, std::string_view time) {
        return At(date, TimeFromText(time));
    }

    std::optional<double> At(std::string_view date, std::optional<double> fraction) {
        if (date != lastDate_) {
            lastDay_ = DateFromText(date);
            lastDate_.assign(date);
        }
        if (!lastDay_ || !fraction) return std::nullopt;
        const double at = *lastDay_ + *fraction;
        if (file_.FirstTime == 0) file_.FirstTime = at;
        return absolute_ ? at : at - file_.FirstTime;
    }

private:
    RecordFile& file_;
    bool absolute_;
    std::string lastDate_;
    std::optional<double> lastDay_;
};

void Accept(RecordFile& file, RecordReading& reading, double time, float value) {
    if (value > reading.MaxValue) reading.MaxValue = value;
    file.Records.push_back({time, value});
}

void Tick(RecordReading& reading) {
    if (reading.Pacer != nullptr) reading.Pacer->Tick();
}

void ReserveFor(RecordFile& file, const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && info.st_size > 0) {
        // A ThermoDesk row is about 90 bytes; a guess only saves re-allocations.
        file.Records.reserve(static_cast<std::size_t>(std::min<off_t>(info.st_size / 64, 4'000'000)));
    }
}

void ReadTextRecords(const std::string& path, RecordReading& reading, RecordFile& file) {
    file.SeriesName = SeriesNameOf(path);
    BoundedLineReader lines(path, kMaxDataLineLength);
    if (!lines.IsOpen()) return;
    file.Opened = true;
    ReserveFor(file, path);
    RecordTimes times(file, reading.AbsoluteTime);
    bool dataSeen = false;
    std::string_view line;
    ThermoDeskRow fixed;
    while (lines.Next(line)) {
        if (ReadThermoDeskRow(line, fixed)) {
            Tick(reading);
            const std::optional<double> time = times.At(fixed.date, DayFraction(fixed.secondOfDay));
            if (!time) continue;
            Accept(file, reading, *time,
                   ThermoDeskValue(reading.ValueColumn == 0 ? fixed.working : fixed.auxiliary));
            dataSeen = true;
            continue;
        }
        if (!IsDataLike(line)) {
            // The first non-blank line that is not data after the data ends the protocol.
            if (dataSeen && !TrimControls(line).empty()) break;
            continue;
        }
        Tick(reading);
        if (!StartsWithDigit(line)) continue;
        const DataRowTokens row = SplitDataRow(line);
        if (!row.accepted) continue;
        const std::optional<double> time = times.Next(row.date, row.time);
        if (!time) continue;
        const std::optional<float> value =
            row.exponentLayout
                ? ExponentValue(row.first)
                : ColumnValue(reading.ValueColumn == 0 ? row.first : row.second, row.semicolonLayout);
        if (!value) continue;
        Accept(file, reading, *time, *value);
        dataSeen = true;
    }
}

void ReadWorkbookRecords(const std::string& path, RecordReading& reading, RecordFile& file) {
    // The date and time in the first column, the value in the fourth.
    static constexpr std::uint16_t kColumns[] = {0, 3};
    const std::vector<SheetRow> rows = ReadSheetColumns(path, SheetNameOf(path), kColumns, UINT32_MAX);
    file.Opened = true;
    RecordTimes times(file, reading.AbsoluteTime);
    for (std::size_t row = 1; row < rows.size(); ++row) {
        Tick(reading);
        std::string_view date, clock;
        if (!SplitDateAndTime(rows[row][0], date, clock)) continue;
        const std::string& valueText = rows[row][1];
        const std::optional<double> time = times.Next(date, clock);
        if (!time) continue;
        const std::optional<float> value = ColumnValue(valueText, false);
        if (!value) continue;
        Accept(file, reading, *time, *value);
    }
}

}  // namespace

RecordFile ReadProtocolRecords(const std::string& path, RecordReading& reading) {
    RecordFile file;
    if (IsWorkbookPath(path)) {
        ReadWorkbookRecords(path, reading, file);
    } else {
        ReadTextRecords(path, reading, file);
    }
    return file;
}

}  // namespace trendscope
