#pragma once
// Date-times as the protocols use them: whole days since 30 December 1899 plus the fraction of the day.
// Texts are day.month.year (four-digit year) and hours:minutes[:seconds]. Pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace trendscope {

// A valid calendar date and time of day (year 1..9999); nullopt otherwise.
std::optional<double> EncodeDateTime(int year, int month, int day, int hour, int minute, int second);

// "5.3.2013", "05.03.2013": the whole token must be the date.
std::optional<double> DateFromText(std::string_view token);

// "14:07:09" or "14:07" as the fraction of a day: the whole token must be the time.
std::optional<double> TimeFromText(std::string_view token);

// The fraction of a day that `secondOfDay` seconds make.
double DayFraction(int secondOfDay);

// "dd.mm.yyyy hh:mm:ss", rounded to the nearest second.
std::string FormatDateTime(double dateTime);

}  // namespace trendscope
