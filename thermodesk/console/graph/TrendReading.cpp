/*
 * Adds the readable parts to a graph picture: clock ticks at the dark lines, the legend, the set
 * point row and the text under the mouse. Each clock time is counted back from `now` by (back + i)
 * sample periods, where i is the column index from the right. The sample period is the device rate
 * or the group speed multiplied by the 10 ms timer tick. The picture must have been built with the
 * same `back` for the ticks and the readout to match its columns.
 */
#include "thermodesk/console/graph/TrendReading.h"

#include <chrono>
#include <cmath>

#include "common/text/Numbers.h"
#include "thermodesk/model/CGroup.h"
#include "thermodesk/model/DeviceText.h"

namespace thermodesk::graph {
namespace {

constexpr double kTickSeconds = 0.01;  // the sampling timer's period

// Rounds the offset to whole seconds and wraps across midnight: 00:00:10 minus 25 s gives
// 23:59:45.
std::string ClockBefore(const timekeeping::LocalDateTime& now, double seconds) {
    using namespace std::chrono;
    const auto at = hours{now.hour} + minutes{now.minute} + std::chrono::seconds{now.second} -
                    std::chrono::seconds{std::llround(seconds)};
    const auto inDay = ((at % days{1}) + days{1}) % days{1};
    const hh_mm_ss clock{inDay};
    return text::Format("%02i:%02i:%02i", static_cast<int>(clock.hours().count()),
                        static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
}

}  // namespace

std::vector<TimeTick> TimeTicks(const GraphPicture& picture, double samplePeriodSeconds, int back,
                                const timekeeping::LocalDateTime& now) {
    std::vector<TimeTick> ticks;
    if (picture.blank || samplePeriodSeconds <= 0) return ticks;
    for (int i = 0; i < picture.columns; ++i) {
        // The column i places from the right holds the sample with counter newestCounter - i.
        if (VerticalLineAt(picture.newestCounter - i) != VerticalLine::Dark) continue;
        ticks.push_back({picture.width - 1 - i, ClockBefore(now, (back + i) * samplePeriodSeconds)});
    }
    return ticks;
}

TrendReading DeviceReading(const CDevice& device, const GraphPicture& picture, std::optional<int> setpoint,
                           const timekeeping::LocalDateTime& now, int back) {
    TrendReading reading;
    if (picture.blank) return reading;
    const CGraph& graph = device.Graph();
    // Example: a rate of 50 gives 0.5 s per sample.
    reading.samplePeriodSeconds = graph.DeviceRate() * kTickSeconds;
    reading.back = back;
    reading.ticks = TimeTicks(picture, reading.samplePeriodSeconds, back, now);
    reading.legend.push_back({PlainCaption(device.Caption.Get()), FromColorRef(device.Color.load())});
    // Uses the device's own graph scale, the same one DeviceGraph draws on.
    if (setpoint)
        reading.setpointRow = CurveRow(*setpoint, graph.GraphMin(), graph.GraphMax(), picture.height);
    return reading;
}

TrendReading GroupReading(const CGroup& group, const GraphPicture& picture,
                          const timekeeping::LocalDateTime& now, int back) {
    TrendReading reading;
    if (picture.blank) return reading;
    reading.samplePeriodSeconds = group.GraphSpd.load() * kTickSeconds;
    reading.back = back;
    reading.ticks = TimeTicks(picture, reading.samplePeriodSeconds, back, now);
    // The legend takes answering zones in group order, which is the reverse of the drawing order,
    // so its first entry names the topmost curve.
    for (const auto& zone : group.Devices().Snapshot()) {
        if (zone->Answering())
            reading.legend.push_back({PlainCaption(zone->Caption.Get()), FromColorRef(zone->Color.load())});
    }
    return reading;
}

std::string ReadoutAt(const GraphPicture& picture, const TrendReading& reading, int column,
                      const timekeeping::LocalDateTime& now) {
    // `i` counts from the right edge, so column width - 1 is sample 0.
    const int i = picture.width - 1 - column;
    if (picture.blank || i < 0 || i >= picture.columns) return {};
    std::string text = ClockBefore(now, (reading.back + i) * reading.samplePeriodSeconds);
    // The legend lists the curves topmost first; they are drawn in the opposite order.
    const std::size_t n = std::min(picture.curves.size(), reading.legend.size());
    for (std::size_t k = 0; k < n; ++k) {
        const GraphCurve& curve = picture.curves[picture.curves.size() - 1 - k];
        // A curve shorter than the first zone's curve has no value in this column.
        if (static_cast<std::size_t>(i) >= curve.values.size()) continue;
        text += "  " + reading.legend[k].name +
                text::Format(": %.1f", static_cast<double>(curve.values[static_cast<std::size_t>(i)]));
    }
    return text;
}

}  // namespace thermodesk::graph
