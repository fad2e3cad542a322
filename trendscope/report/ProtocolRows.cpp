/*
 * Parses the bytes of a protocol file, written in CP1251, into timed rows and breaks.
 * ReadProtocolRows splits the bytes into lines and converts each to UTF-8. A line either records a
 * sleep or no-answer break or, when it starts with a dd.mm.yyyy hh:mm:ss stamp, is passed to
 * ParseRow for its two temperatures and its quoted controller status. Times are LocalSeconds
 * counted from 1 January 1970 on the file's own wall clock, with no time zone applied, and
 * FormatLocalSeconds turns them back into text. Lines that fit none of these forms are skipped
 * without error.
 */
#include "trendscope/report/ProtocolRows.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "common/text/Cp1251.h"

namespace trendscope::report {
namespace {

constexpr std::string_view kNoAnswer = "НЕТ ОТВЕТА";
constexpr std::string_view kSleep = "СПЯЩИЙ/ЖДУЩИЙ РЕЖИМ";

// Days from 1 January 1970 to a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int year, int month, int day) {
    // Counting years from March puts the leap day at the end of the year, and an era is 400 years
    // of 146,097 days. For 1 January 1970, year becomes 1969, era 4, yearOfEra 369, dayOfYear 306
    // and dayOfEra 135,080, so 4 × 146,097 + 135,080 − 719,468 = 0.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - static_cast<int>(era * 400);
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The whole text must be a decimal integer; from_chars takes a leading '-' but not '+' or blanks,
// and a value out of int range gives nothing.
std::optional<int> Int(std::string_view text) {
    int value = 0;
    if (text.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "dd.mm.yyyy hh:mm:ss" at the start of the line.
std::optional<LocalSeconds> LineTime(std::string_view line) {
    // "05.03.2013 14:30:00 ..." passes the separator checks at their fixed places and gives the
    // days to 5 March 2013 × 86,400, plus 52,200 seconds.
    if (line.size() < 19 || line[2] != '.' || line[5] != '.' || line[10] != ' ' || line[13] != ':' ||
        line[16] != ':')
        return std::nullopt;
    const auto day = Int(line.substr(0, 2)), month = Int(line.substr(3, 2)), year = Int(line.substr(6, 4));
    const auto hour = Int(line.substr(11, 2)), minute = Int(line.substr(14, 2)),
               second = Int(line.substr(17, 2));
    if (!day || !month || !year || !hour || !minute || !second || *month < 1 || *month > 12 || *day < 1 ||
        *day > 31 || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    return DaysFromCivil(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + *second;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

// "iiii,fffff" where both parts carry the sign, each truncated on its own.
std::optional<double> FixedPoint(std::string_view text) {
    // The fraction counts hundred-thousandths: "25,50000" is 25.5 and "-3,-25000" is −3.25, while
    // a fraction written as "5" means 0.00005.
    text = Trim(text);
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto whole = Int(text.substr(0, comma));
    const auto fraction = Int(text.substr(comma + 1));
    if (!whole || !fraction) return std::nullopt;
    return *whole + *fraction / 100000.0;
}

// Splits on the space character only, so a run of spaces makes no empty words, and tabs stay
// inside words.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t from = 0;
    while (from < text.size()) {
        while (from < text.size() && text[from] == ' ') ++from;
        std::size_t to = from;
        while (to < text.size() && text[to] != ' ') ++to;
        if (to > from) words.push_back(text.substr(from, to - from));
        from = to;
    }
    return words;
}

RowPhase PhaseOf(std::string_view word) {
    if (word == "ОЖИДАНИЕ") return RowPhase::Waiting;
    if (word == "НАГРЕВ") return RowPhase::Heating;
    if (word == "ОХЛАЖД.") return RowPhase::Cooling;
    if (word == "ВЫДЕРЖКА") return RowPhase::Soak;
    return RowPhase::Other;
}

// `date time ; t1 ; t2;;" PP  SS  PHASE  hh:mm:ss  ERR nn"` (or "--" and "------" in their places).
std::optional<ReportRow> ParseRow(std::string_view line, LocalSeconds time) {
    // The two " ; " separators and the ;;" that opens the status are searched in order, each after
    // the one before, and the row is dropped if any is missing.
    const auto first = line.find(" ; ");
    const auto second = first == std::string_view::npos ? first : line.find(" ; ", first + 3);
    const auto quote = second == std::string_view::npos ? second : line.find(";;\"", second + 3);
    if (quote == std::string_view::npos) return std::nullopt;
    ReportRow row;
    row.time = time;
    const auto t1 = FixedPoint(line.substr(first + 3, second - first - 3));
    const auto t2 = FixedPoint(line.substr(second + 3, quote - second - 3));
    if (!t1 || !t2) return std::nullopt;
    row.temperature = *t1;
    row.temperature2 = *t2;
    std::string_view text = line.substr(quote + 3);
    if (!text.empty() && text.back() == '"') text.remove_suffix(1);
    const auto words = Words(text);
    // The status needs at least five words (program, step, phase and two more); the fourth word is
    // never read.
    if (words.size() < 5) return std::nullopt;
    row.phase = PhaseOf(words[2]);
    // "--" in the program place marks a controller that runs no program: the row keeps its default
    // program and step and is forced to the waiting phase.
    if (words[0] != "--") {
        const auto program = Int(words[0]), step = Int(words[1]);
        if (!program || !step) return std::nullopt;
        row.program = *program;
        row.step = *step;
    } else {
        row.phase = RowPhase::Waiting;
    }
    // An "ERR" word followed by an unreadable number records −1.
    if (words[4] == "ERR" && words.size() >= 6) row.error = Int(words[5]).value_or(-1);
    return row;
}

}  // namespace

ProtocolRows ReadProtocolRows(std::string_view bytes) {
    ProtocolRows result;
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view raw = bytes.substr(from, end - from);
        from = end + 1;
        // Both CRLF and LF line ends are accepted, and blank lines are skipped.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (raw.empty()) continue;
        const std::string line = text::Cp1251ToUtf8(raw);
        // A sleep line is recognised before any time stamp is looked for. The break takes the last
        // row's time, or 0 before any row, and, like a no-answer break, records the index that the
        // next row will take.
        if (line.find(kSleep) != std::string::npos) {
            const LocalSeconds last = result.rows.empty() ? 0 : result.rows.back().time;
            result.breaks.push_back({last, BreakKind::Sleep, result.rows.size()});
            continue;
        }
        const auto time = LineTime(line);
        // Any other line that lacks a leading time stamp is ignored.
        if (!time) continue;
        if (line.find(kNoAnswer) != std::string::npos) {
            result.breaks.push_back({*time, BreakKind::NoAnswer, result.rows.size()});
        } else if (auto row = ParseRow(line, *time)) {
            result.rows.push_back(*row);
        }
    }
    return result;
}

std::string FormatLocalSeconds(LocalSeconds time) {
    // Floor division keeps times before 1970 on the right day: −1 gives day −1 and second 86,399,
    // printed as 31.12.1969 23:59:59.
    std::int64_t days = time >= 0 ? time / 86400 : (time - 86399) / 86400;
    const std::int64_t secondOfDay = time - days * 86400;
    // Civil date from days since 1970 (the inverse of DaysFromCivil).
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so one is added to the year for
    // them.
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", day, month, year,
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60));
    return text;
}

}  // namespace trendscope::report
