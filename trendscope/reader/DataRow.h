#pragma once
// How one data row of a text protocol is cut into date, time and value texts, and how a value text
// becomes a number. The cutting follows the scanf formats the protocol layouts were designed around:
// "%s" reads up to the next blank, a blank in the format skips any run of blanks (none included),
// ";" must stand at that place. Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trendscope {

// A row exactly as ThermoDesk writes it, "dd.mm.yyyy hh:mm:ss ; dddd,ddddd ; dddd,ddddd;;\" ...", read
// without the general scan: the fast path of a million-row protocol. Whenever it returns true, the
// general rules below give the same date, time and values (positive temperatures below 10,000; other
// rows go the general way).
struct ThermoDeskRow {
    std::string_view date;
    int secondOfDay = 0;
    std::uint32_t working = 0;  // in hundred-thousandths
    std::uint32_t auxiliary = 0;
};
bool ReadThermoDeskRow(std::string_view line, ThermoDeskRow& row);
float ThermoDeskValue(std::uint32_t hundredThousandths);

// At least 20 characters, and the trimmed text holds a blank, a "." and a ":".
bool IsDataLike(std::string_view line);

struct DataRowTokens {
    bool accepted = false;
    bool exponentLayout = false;
    bool semicolonLayout = false;  // the value columns carry a decimal comma
    std::string_view date;
    std::string_view time;
    std::string_view first;  // in the exponent layout: the value text
    std::string_view second;
};

DataRowTokens SplitDataRow(std::string_view line);

// Drops characters from the front until the rest starts with a digit, then reads a decimal number up
// to the first character that cannot belong to it; a minus sign just before that digit makes it
// negative. With `decimalComma` the first comma counts as the decimal point, and a fraction that
// carries its own sign is ThermoDesk's, in hundred-thousandths: "-020,-50000" is -20.5, "0000,-50000"
// is -0.5.
std::optional<float> ColumnValue(std::string_view column, bool decimalComma);

// The value text of the exponent layout, sign kept ("%e").
std::optional<float> ExponentValue(std::string_view text);

// "%s %s": the first two blank-separated words; false unless both exist.
bool SplitDateAndTime(std::string_view text, std::string_view& date, std::string_view& time);

}  // namespace trendscope
