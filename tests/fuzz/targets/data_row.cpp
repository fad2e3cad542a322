// One data row of a text protocol. ThermoDesk's fast row reader agrees with the general rules wherever
// it accepts a row (the same date, time and values); the quick decimal reader of a value column gives
// the same float as the general number parser; a date-time read from a row formats and reads back the same.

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

// A value column by the general rule only: from its first digit, the characters a number can hold (the
// first comma of the column as the point), parsed as a float.
std::optional<float> GeneralColumnValue(std::string_view column, bool decimalComma) {
    const std::size_t digit = column.find_first_of("0123456789");
    if (digit == std::string_view::npos) return std::nullopt;
    const std::size_t comma = decimalComma ? column.find(',') : std::string_view::npos;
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
    float value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end == number.data() || !std::isfinite(value)) return std::nullopt;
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
