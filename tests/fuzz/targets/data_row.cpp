// One data row of a text protocol. ThermoDesk's fast row reader agrees with the general rules wherever
// it accepts a row (the same date, time and values); the quick decimal reader of a value column gives
// the same float, sign included, as the general number parser; a date-time read from a row formats and
// reads back the same.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "tests/fuzz/support/FuzzInput.h"
#include "trendscope/reader/DataRow.h"
#include "trendscope/reader/DateTimeText.h"
#include "trendscope/reader/TextFields.h"

namespace {

using namespace trendscope;

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<float> ParseFloat(const std::string& number) {
    float value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end == number.data() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// ThermoDesk's "%04d,%05d" with a signed fraction: whole digits, a comma, a minus and one to five digits
// of hundred-thousandths; whole + fraction / 100000 with both signed, as a decimal text.
std::optional<float> SignedFraction(std::string_view column, std::size_t digit, std::size_t comma,
                                    bool negative) {
    if (comma - digit > 10 || comma + 2 >= column.size() || column[comma + 1] != '-') return std::nullopt;
    for (std::size_t i = digit; i < comma; ++i) {
        if (!IsDigit(column[i])) return std::nullopt;
    }
    std::size_t end = comma + 2;
    while (end < column.size() && IsDigit(column[end])) ++end;
    if (end == comma + 2 || end - (comma + 2) > 5) return std::nullopt;
    long long whole = 0, fraction = 0;
    std::from_chars(column.data() + digit, column.data() + comma, whole);
    std::from_chars(column.data() + comma + 2, column.data() + end, fraction);
    const long long total = (negative ? -whole : whole) * 100000 - fraction;
    std::string digits = std::to_string(total < 0 ? -total : total);
    if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
    digits.insert(digits.size() - 5, 1, '.');
    return ParseFloat((total < 0 ? "-" : "") + digits);
}

// A value column by the general rule only: from its first digit, the characters a number can hold (the
// first comma of the column as the point), parsed as a float; a minus just before that digit makes it
// negative, and a fraction with its own sign is ThermoDesk's.
std::optional<float> GeneralColumnValue(std::string_view column, bool decimalComma) {
    const std::size_t digit = column.find_first_of("0123456789");
    if (digit == std::string_view::npos) return std::nullopt;
    const bool negative = digit > 0 && column[digit - 1] == '-';
    const std::size_t comma = decimalComma ? column.find(',') : std::string_view::npos;
    if (comma != std::string_view::npos && comma > digit) {
        if (const auto value = SignedFraction(column, digit, comma, negative)) return value;
    }
    std::string number;
    for (std::size_t i = digit; i < column.size(); ++i) {
        if (i == comma) {
            number += '.';
        } else if (IsNumberChar(column[i])) {
            number += column[i];
        } else {
            break;
        }
    }
    const std::optional<float> value = ParseFloat(number);
    if (value && negative && *value != 0) return -*value;
    return value;
}

void CheckFastRow(std::string_view line) {
    ThermoDeskRow fast;
    if (!ReadThermoDeskRow(line, fast)) return;
    FUZZ_REQUIRE(IsDataLike(line) && StartsWithDigit(line));
    const DataRowTokens general = SplitDataRow(line);
    FUZZ_REQUIRE(general.accepted && general.semicolonLayout && !general.exponentLayout);
    FUZZ_REQUIRE(general.date == fast.date);
    FUZZ_REQUIRE(TimeFromText(general.time) == DayFraction(fast.secondOfDay));
    FUZZ_REQUIRE(ColumnValue(general.first, true) == ThermoDeskValue(fast.working));
    FUZZ_REQUIRE(ColumnValue(general.second, true) == ThermoDeskValue(fast.auxiliary));
}

void CheckColumns(std::string_view line) {
    const DataRowTokens row = SplitDataRow(line);
    for (const std::string_view column : {row.first, row.second, line}) {
        for (const bool comma : {false, true}) {
            FUZZ_REQUIRE_DETAIL(ColumnValue(column, comma) == GeneralColumnValue(column, comma), column);
        }
    }
    if (const auto value = ExponentValue(row.first)) FUZZ_REQUIRE(std::isfinite(*value));
}

void CheckDateTime(std::string_view line) {
    std::string_view date, time;
    if (!SplitDateAndTime(line, date, time)) return;
    const auto day = DateFromText(date);
    const auto fraction = TimeFromText(time);
    if (!day || !fraction) return;
    const std::string text = FormatDateTime(*day + *fraction);
    std::string_view againDate, againTime;
    FUZZ_REQUIRE_DETAIL(SplitDateAndTime(text, againDate, againTime), text);
    const auto againDay = DateFromText(againDate);
    const auto againFraction = TimeFromText(againTime);
    FUZZ_REQUIRE_DETAIL(againDay && againFraction, text);
    FUZZ_REQUIRE_DETAIL(FormatDateTime(*againDay + *againFraction) == text, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line = fuzzing::AsText({data, size});
    CheckFastRow(line);
    CheckColumns(line);
    CheckDateTime(line);
    return 0;
}
