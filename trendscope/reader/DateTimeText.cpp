/*
 * Converts between calendar dates with times of day and the protocols' day-count date-times, both
 * ways. Texts are consumed from the front by TakeNumber and TakeChar, checked by ValidDate and
 * ValidTime, and turned into days by DaysFromCivil shifted to the 1899 epoch. FormatDateTime goes
 * back through CivilFromDays. For example "01.01.1970" gives DaysFromCivil 0 and so 25569, and
 * "12:00" gives 0.5.
 */
#include "trendscope/reader/DateTimeText.h"

#include <cmath>

#include "common/text/Numbers.h"

namespace trendscope {
namespace {

constexpr long long kDaysFrom1899To1970 = 25569;
constexpr double kSecondsPerDay = 86400.0;

// Days since 1 January 1970 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day ends the counted year; January and February
    // belong to the year before.
    y -= m <= 2 ? 1 : 0;
    // Floor division, so that for negative years each 400-year era still starts on a multiple of
    // 400.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 moves the count from 1 March of year 0 to 1 January 1970: for 1.1.1970 era is 4 and
    // doe is 135080, and 4 * 146097 + 135080 - 719468 is 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

struct CivilDate {
    long long year;
    unsigned month;
    unsigned day;
};

CivilDate CivilFromDays(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<long long>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1..12 here; ValidDate checks it before this call by short-circuit.
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Reads 1..maxDigits decimal digits at the front of `text`.
bool TakeNumber(std::string_view& text, std::size_t minDigits, std::size_t maxDigits, int& value) {
    std::size_t n = 0;
    value = 0;
    while (n < text.size() && n < maxDigits && text[n] >= '0' && text[n] <= '9') {
        value = value * 10 + (text[n] - '0');
        ++n;
    }
    // Too few digits leaves text as it was. The year needs exactly four digits, so "5.3.13" is
    // rejected.
    if (n < minDigits) return false;
    text.remove_prefix(n);
    return true;
}

bool TakeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

bool ValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool ValidTime(int hour, int minute, int second) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

double DaysOf(int year, int month, int day) {
    return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                               kDaysFrom1899To1970);
}

double FractionOf(int hour, int minute, int second) {
    return DayFraction(hour * 3600 + minute * 60 + second);
}

}  // namespace

double DayFraction(int secondOfDay) {
    return secondOfDay / kSecondsPerDay;
}

std::optional<double> EncodeDateTime(int year, int month, int day, int hour, int minute, int second) {
    if (!ValidDate(year, month, day) || !ValidTime(hour, minute, second)) return std::nullopt;
    return DaysOf(year, month, day) + FractionOf(hour, minute, second);
}

std::optional<double> DateFromText(std::string_view token) {
    int day = 0, month = 0, year = 0;
    // Every step must succeed in order, and nothing may follow the year; "31.02.2013" passes the
    // text steps but ValidDate rejects it.
    if (!TakeNumber(token, 1, 2, day) || !TakeChar(token, '.') || !TakeNumber(token, 1, 2, month) ||
        !TakeChar(token, '.') || !TakeNumber(token, 4, 4, year) || !token.empty() ||
        !ValidDate(year, month, day)) {
        return std::nullopt;
    }
    return DaysOf(year, month, day);
}

std::optional<double> TimeFromText(std::string_view token) {
    int hour = 0, minute = 0, second = 0;
    if (!TakeNumber(token, 1, 2, hour) || !TakeChar(token, ':') || !TakeNumber(token, 1, 2, minute))
        return std::nullopt;
    // Seconds are optional, but a colon after the minutes needs digits: "14:07:" is rejected,
    // while "14:07" gives second 0.
    if (TakeChar(token, ':') && !TakeNumber(token, 1, 2, second)) return std::nullopt;
    if (!token.empty() || !ValidTime(hour, minute, second)) return std::nullopt;
    return FractionOf(hour, minute, second);
}

std::string FormatDateTime(double dateTime) {
    // NaN, infinity and anything beyond three million days in either direction give an empty text.
    if (!std::isfinite(dateTime) || std::fabs(dateTime) > 3.0e6) return {};
    // Rounding to whole seconds first lets 23:59:59.6 carry into the next day rather than show 60
    // seconds.
    const long long seconds = std::llround(dateTime * kSecondsPerDay);
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division truncates toward zero, so a negative time moves to the day before with a positive
    // rest: -0.25 gives -21600 seconds, then days -1 and rest 64800, shown as 29.12.1899 18:00:00.
    if (rest < 0) rest += 86400, --days;
    const CivilDate date = CivilFromDays(days - kDaysFrom1899To1970);
    return text::Format("%02u.%02u.%04lld %02lld:%02lld:%02lld", date.day, date.month, date.year, rest / 3600,
                        rest / 60 % 60, rest % 60);
}

}  // namespace trendscope
