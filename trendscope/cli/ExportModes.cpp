/*
 * Runs the two display-free export modes and parses their time bounds. RunListMode scans an
 * archive folder with ArchiveScanner and prints one tab-separated row per protocol. RunRecordsMode
 * reads one protocol's records and prints time and value per line, filtered by the bounds
 * ParseRecordsBound gives. Field keeps header texts from breaking the columns, WriteNumber prints
 * numbers in fixed notation, and TimeText formats absolute times with a cached date part.
 */
#include "trendscope/cli/ExportModes.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/files/SystemError.h"
#include "common/text/Numbers.h"
#include "trendscope/archive/ArchiveScan.h"
#include "trendscope/reader/DateTimeText.h"
#include "trendscope/reader/RecordReader.h"
#include "trendscope/reader/TextFields.h"
#include "trendscope/reader/Workbook.h"

namespace trendscope {
namespace {

constexpr const char* kProgram = "trendscope: ";

// A header text may hold a tab or another control character; the columns must stay parseable.
std::string Field(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Bytes from 32 up, UTF-8 sequences included, stay as they are; tabs and line breaks
        // become blanks.
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    }
    return out;
}

template <typename Number>
void WriteNumber(std::ostream& out, Number value) {
    char buffer[64];
    // to_chars ignores the locale, so the decimal separator is always "." and no exponent is
    // written.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    out.write(buffer, result.ptr - buffer);
}

// "dd.mm.yyyy hh:mm:ss"; the date part is formatted once per day.
class TimeText {
  public:
    void Write(std::ostream& out, double dateTime) {
        const double seconds = std::round(dateTime * 86400.0);
        // Non-finite or far out-of-range times go through FormatDateTime instead of the digit
        // arithmetic below.
        if (!std::isfinite(seconds) || std::fabs(seconds) > 1e12) {
            out << FormatDateTime(dateTime);
            return;
        }
        const auto total = static_cast<long long>(seconds);
        long long day = total / 86400, rest = total % 86400;
        // Floor division: a negative time takes the day before and a rest in 0 .. 86399.
        if (rest < 0) rest += 86400, --day;
        // day_ starts at 0, which is a real day, so the empty date marks the first call.
        if (day != day_ || date_.empty()) {
            day_ = day;
            date_ = FormatDateTime(static_cast<double>(day)).substr(0, 10);
        }
        // The digits are written directly: rest 45296 gives hours 1 and 2, minutes 3 and 4,
        // seconds 5 and 6, that is " 12:34:56".
        const char clock[] = {
            ' ', static_cast<char>('0' + rest / 36000),   static_cast<char>('0' + rest / 3600 % 10),
            ':', static_cast<char>('0' + rest / 600 % 6), static_cast<char>('0' + rest / 60 % 10),
            ':', static_cast<char>('0' + rest % 60 / 10), static_cast<char>('0' + rest % 10)};
        out << date_;
        out.write(clock, sizeof clock);
    }

  private:
    long long day_ = 0;
    std::string date_;
};

}  // namespace

int RunListMode(const ListOptions& options, std::ostream& out, std::ostream& err) {
    std::error_code error;
    if (!std::filesystem::is_directory(options.Folder, error)) {
        err << kProgram << "нет такой папки: " << options.Folder << '\n';
        return kExitBadInput;
    }
    // is_directory can succeed on a folder that cannot be listed; opening an iterator catches that
    // before scanning.
    if (std::filesystem::directory_iterator(options.Folder, error); error) {
        err << kProgram << "не удалось прочитать папку " << options.Folder << ": "
            << files::SystemErrorText(error.value()) << '\n';
        return kExitBadInput;
    }
    ArchiveList list;
    ArchiveFilter filter;
    filter.DetailFilter = std::string(TrimControls(options.DetailMask));
    filter.OperationFilter = std::string(TrimControls(options.OperationMask));
    filter.FilterAnd = !options.FilterOr;
    ArchiveScanner scanner;
    const ScanOutcome outcome =
        scanner.ScanArchive(options.Folder, list, filter, {options.BrowseSubFolders, options.SearchDeep});
    // Rows found before a stopping workbook error are still printed; the error then decides the
    // exit code.
    for (std::size_t row = 0; row < list.RowCount(); ++row) {
        out << Field(list.RowText(row, kColumnStart)) << '\t' << Field(list.RowText(row, kColumnProtocol))
            << '\t' << Field(list.RowText(row, kColumnDetail)) << '\n';
    }
    out.flush();
    if (!outcome.WorkbookError.empty()) {
        err << kProgram << outcome.WorkbookError << " (поиск остановлен на этом файле)\n";
        return kExitBadInput;
    }
    return kExitOk;
}

int RunRecordsMode(const RecordsOptions& options, std::ostream& out, std::ostream& err) {
    RecordReading reading;
    reading.ValueColumn = options.Auxiliary ? 1 : 0;
    reading.AbsoluteTime = !options.Relative;
    RecordFile file;
    try {
        file = ReadProtocolRecords(options.File, reading);
    } catch (const WorkbookError& error) {
        err << kProgram << error.what() << '\n';
        return kExitBadInput;
    }
    if (!file.Opened) {
        err << kProgram << "не удалось открыть " << options.File << " (нет такого файла, или это не файл)\n";
        return kExitBadInput;
    }
    if (file.Records.empty()) {
        err << kProgram << "нет записей в " << options.File << '\n';
        return kExitBadInput;
    }
    TimeText clock;
    for (const CRecord& record : file.Records) {
        // Both bounds are inclusive and compared in the output's time: days since the first record
        // with Relative, date-times otherwise.
        if ((options.From && record.Time < *options.From) || (options.To && record.Time > *options.To))
            continue;
        if (options.Relative) {
            WriteNumber(out, record.Time);
        } else {
            clock.Write(out, record.Time);
        }
        out << '\t';
        WriteNumber(out, record.Value);
        out << '\n';
    }
    out.flush();
    return kExitOk;
}

std::optional<double> ParseRecordsBound(std::string_view text, bool relative) {
    if (relative) return text::ParseDecimal(std::string(text));
    const std::string bound(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
    // The ISO form is tried first, then the dotted one; %n stores the length of the date in used.
    if (std::sscanf(bound.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) == 3 ||
        std::sscanf(bound.c_str(), "%2d.%2d.%4d%n", &day, &month, &year, &used) == 3) {
        const std::string rest = bound.substr(static_cast<std::size_t>(used));
        int clock = 0;
        // A date alone stays at midnight, since the clock fields start at 0.
        if (!rest.empty()) {
            if (rest[0] != 'T' && rest[0] != ' ') return std::nullopt;
            const int fields =
                std::sscanf(rest.c_str() + 1, "%2d:%2d%n:%2d%n", &hour, &minute, &clock, &second, &clock);
            // clock + 1, counting the separator, must reach the end of rest: " 07:05" ends at 5 +
            // 1 = 6 and passes, " 07:05x" does not.
            if (fields < 2 || static_cast<std::size_t>(clock) + 1 != rest.size()) return std::nullopt;
        }
        return EncodeDateTime(year, month, day, hour, minute, second);
    }
    return std::nullopt;
}

}  // namespace trendscope
