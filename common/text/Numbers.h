#pragma once
// Number formatting and parsing with "." as the decimal separator whatever the process locale
// (Qt sets the user's locale at start-up, which would otherwise leak into printf).

#include <optional>
#include <string>
#include <string_view>

namespace text {

// printf with the "C" locale for this call only; safe to use from any thread.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The shortest general form with up to 15 significant digits: 1200 -> "1200", 0.5 -> "0.5".
std::string FormatShortest(double value);

// Decimal integer, blanks around it allowed; nullopt when the text is not wholly a number or overflows.
std::optional<long long> ParseInteger(std::string_view text);

// As ParseInteger, or hexadecimal after "0x" or "0X" ("0x10" is 16): for values that people write in hex
// (bus addresses, colours).
std::optional<long long> ParseIntegerOrHex(std::string_view text);

// Decimal number with "." (exponent allowed), blanks around it allowed; nullopt otherwise.
std::optional<double> ParseDecimal(std::string_view text);

std::string_view Trim(std::string_view text);

}  // namespace text
