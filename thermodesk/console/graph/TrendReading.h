#pragma once
// What makes the live trend readable beside the fixed picture: clock times at the dark vertical lines,
// a legend naming every drawn device in its colour, and the selected zone's set point as a row.
// Plain C++; the user-interface thread.

#include <optional>
#include <string>
#include <vector>

#include "common/time/Clock.h"
#include "thermodesk/console/graph/GraphPicture.h"

namespace thermodesk::graph {

struct TimeTick {
    int column = 0;    // image column of the dark line
    std::string text;  // "hh:mm:ss" of its sample

    friend bool operator==(const TimeTick&, const TimeTick&) = default;
};

struct LegendEntry {
    std::string name;
    Rgb color;
};

struct TrendReading {
    std::vector<TimeTick> ticks;
    std::vector<LegendEntry> legend;  // top to bottom: the curve drawn last (on top) first
    std::optional<int> setpointRow;   // image row of the dashed set point line
    double samplePeriodSeconds = 0;
    int back = 0;  // samples scrolled back from the newest
};

// The sample in column i was taken back + i sample periods before the newest, taken `now`.
std::vector<TimeTick> TimeTicks(const GraphPicture& picture, double samplePeriodSeconds, int back,
                                const timekeeping::LocalDateTime& now);

// `setpoint`: the selected zone's set point in °C, when known (device view only).
TrendReading DeviceReading(const CDevice& device, const GraphPicture& picture, std::optional<int> setpoint,
                           const timekeeping::LocalDateTime& now, int back = 0);
TrendReading GroupReading(const CGroup& group, const GraphPicture& picture,
                          const timekeeping::LocalDateTime& now, int back = 0);

// What the mouse over image column `column` reads: "hh:mm:ss  Name: 512.3  Name: 498.0", every curve with
// a sample there, topmost first; empty off the samples.
std::string ReadoutAt(const GraphPicture& picture, const TrendReading& reading, int column,
                      const timekeeping::LocalDateTime& now);

}  // namespace thermodesk::graph
