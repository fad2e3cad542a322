/*
 * Turns axis ticks, given in days, into label texts. TimeTickLabels rounds the ticks to whole
 * milliseconds, picks the coarsest precision their spacing and alignment allow, and builds the
 * labels through Labels, which uses DateText and ClockText. If two neighbours still read the same,
 * it moves to the next finer precision and builds them all again.
 */
#include "trendscope/chart/TimeLabels.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace trendscope {
namespace {

constexpr long long kMsPerDay = 86'400'000;

// The order matters: the widening loop in TimeTickLabels steps to the next enumerator, from Date
// to Minutes to Seconds to Milliseconds.
enum class Precision { Date, Minutes, Seconds, Milliseconds };

struct Civil {
    int year, month, day;
};

// Days since 30 December 1899 (day 0) to the calendar date.
Civil CivilDate(long long days) {
    const long long z = days - 25569 + 719468;  // days since 1 March 0000
    // Counts whole 400-year cycles of 146097 days, rounding down so that days before the era's
    // start fall into the previous cycle.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Months are counted from March, so January and February belong to the next calendar year,
    // which the return adds.
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

long long FloorDiv(long long a, long long b) {
    // Rounds toward minus infinity where C++ division rounds toward zero: FloorDiv(-1, kMsPerDay)
    // is -1, so a moment just before day 0 falls on the day before.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

std::string DateText(long long ms) {
    const Civil date = CivilDate(FloorDiv(ms, kMsPerDay));
    char text[16];
    // The two-digit year stays in 0 .. 99 even for a negative year.
    std::snprintf(text, sizeof text, "%02d.%02d.%02d", date.day, date.month, ((date.year % 100) + 100) % 100);
    return text;
}

// The clock part: hours of the day in absolute time, all hours since the start in relative time.
std::string ClockText(long long ms, bool absolute, Precision precision) {
    const bool negative = !absolute && ms < 0;
    const long long magnitude = negative ? -ms : ms;
    // Absolute time keeps only the time within its day, so hours stay below 24; relative time uses
    // the magnitude and writes the sign once, so -90000 ms reads "-0:01:30" at seconds precision.
    const long long inDay = absolute ? ms - FloorDiv(ms, kMsPerDay) * kMsPerDay : magnitude;
    const long long hours = inDay / 3'600'000, minutes = inDay / 60'000 % 60, seconds = inDay / 1000 % 60;
    char text[48];
    const char* sign = negative ? "-" : "";
    if (precision == Precision::Minutes) {
        std::snprintf(text, sizeof text, absolute ? "%s%02lld:%02lld" : "%s%lld:%02lld", sign, hours,
                      minutes);
    } else if (precision == Precision::Seconds) {
        std::snprintf(text, sizeof text, absolute ? "%s%02lld:%02lld:%02lld" : "%s%lld:%02lld:%02lld", sign,
                      hours, minutes, seconds);
    } else {
        // Milliseconds; Date never reaches this function because Labels writes it first.
        std::snprintf(text, sizeof text,
                      absolute ? "%s%02lld:%02lld:%02lld.%03lld" : "%s%lld:%02lld:%02lld.%03lld", sign, hours,
                      minutes, seconds, inDay % 1000);
    }
    return text;
}

std::vector<std::string> Labels(const std::vector<long long>& ms, bool absolute, Precision precision) {
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < ms.size(); ++i) {
        if (precision == Precision::Date) {
            labels.push_back(DateText(ms[i]));
            continue;
        }
        std::string label = ClockText(ms[i], absolute, precision);
        // The date goes on a second line under the first label and wherever the day differs from
        // the previous tick's.
        if (absolute && (i == 0 || FloorDiv(ms[i], kMsPerDay) != FloorDiv(ms[i - 1], kMsPerDay)))
            label += "\n" + DateText(ms[i]);
        labels.push_back(std::move(label));
    }
    return labels;
}

bool NeighboursDiffer(const std::vector<std::string>& labels) {
    for (std::size_t i = 1; i < labels.size(); ++i) {
        if (labels[i] == labels[i - 1]) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> TimeTickLabels(std::span<const double> ticks, bool absolute) {
    std::vector<long long> ms;
    for (const double tick : ticks) ms.push_back(std::llround(tick * static_cast<double>(kMsPerDay)));
    long long step = 0;
    bool wholeMinutes = true, midnights = true, wholeSeconds = true;
    for (std::size_t i = 0; i < ms.size(); ++i) {
        // step ends as the smallest gap between neighbours; with fewer than two ticks it stays 0,
        // and the tests below then ignore it.
        if (i > 0) step = i == 1 ? ms[1] - ms[0] : std::min(step, ms[i] - ms[i - 1]);
        wholeMinutes = wholeMinutes && ms[i] % 60'000 == 0;
        wholeSeconds = wholeSeconds && ms[i] % 1000 == 0;
        midnights = midnights && ms[i] % kMsPerDay == 0;
    }
    Precision precision = Precision::Minutes;
    // Ticks 500 ms apart, or any tick off a whole second, need milliseconds; at least two ticks a
    // day or more apart, all at midnight and in absolute time, show the date alone; whole minutes
    // at least a minute apart keep Minutes.
    if (!wholeSeconds || (ms.size() > 1 && step < 1000)) {
        precision = Precision::Milliseconds;
    } else if (!wholeMinutes || (ms.size() > 1 && step < 60'000)) {
        precision = Precision::Seconds;
    } else if (absolute && midnights && ms.size() > 1 && step >= kMsPerDay) {
        precision = Precision::Date;
    }
    std::vector<std::string> labels = Labels(ms, absolute, precision);
    // The loop ends at Milliseconds at the latest, because it never widens beyond that.
    while (!NeighboursDiffer(labels) && precision != Precision::Milliseconds) {
        precision = static_cast<Precision>(static_cast<int>(precision) + 1);
        labels = Labels(ms, absolute, precision);
    }
    return labels;
}

}  // namespace trendscope
