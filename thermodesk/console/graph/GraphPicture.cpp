/*
 * Builds the trend graph's picture from the model for either the device view or the group view,
 * without drawing. Each view first checks its area, scale and sampling rate and falls back to a
 * blank picture of the same size. Otherwise it fetches width + back samples of history, drops the
 * newest `back` of them, and turns each remaining sample into a pixel row on the scale. The column
 * count, the newest counter and the curves all come from the same scrolled histories, which keeps
 * the grid lines and the curves aligned. SelectedGraph picks the device view over the group view.
 */
#include "thermodesk/console/graph/GraphPicture.h"

#include <algorithm>

#include "common/text/Numbers.h"
#include "thermodesk/model/CGroup.h"
#include "thermodesk/model/DeviceText.h"

namespace thermodesk::graph {
namespace {

// Keeps the size so the whole area is still painted, with `blank` left true and no columns, curves
// or labels.
GraphPicture Blank(int width, int height) {
    GraphPicture picture;
    picture.width = width;
    picture.height = height;
    return picture;
}

// Converts at most `columns` samples into rows on the scale lo..hi, taken newest first, so sample
// 0 lands in the rightmost column. `values` keeps the raw temperatures for the mouse readout. In
// the group view `columns` is the first zone's sample count, so a longer history from another zone
// is cut to that length.
GraphCurve Curve(const HistoryView& history, std::int32_t colorRef, double lo, double hi, int height,
                 std::size_t columns) {
    GraphCurve curve;
    curve.color = FromColorRef(colorRef);
    curve.edge = EdgeColor(curve.color);
    const std::size_t n = std::min(history.samples.size(), columns);
    curve.rows.reserve(n);
    curve.values.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        curve.rows.push_back(CurveRow(history.samples[i].Temperature, lo, hi, height));
        curve.values.push_back(history.samples[i].Temperature);
    }
    return curve;
}

// The history as seen `back` samples ago: the newer samples dropped, the counter set back with them.
HistoryView ScrolledBack(HistoryView history, int back) {
    // Negative `back` counts as 0. Example: 5 samples with count 105 and back 2 leave the three
    // older samples with count 103. Back 9 on the same history drops all five samples but still
    // sets the count to 96.
    const std::size_t dropped = std::min(history.samples.size(), static_cast<std::size_t>(std::max(back, 0)));
    history.samples.erase(history.samples.begin(),
                          history.samples.begin() + static_cast<std::ptrdiff_t>(dropped));
    history.count -= std::max(back, 0);
    return history;
}

std::string SpanLabel(long long seconds) {
    return text::Format("Разметка:  %lli сек", seconds);
}

}  // namespace

GraphPicture DeviceGraph(const CDevice& device, int width, int height, int back) {
    const CGraph& graph = device.Graph();
    const float lo = graph.GraphMin();
    const float hi = graph.GraphMax();
    const std::uint32_t rate = graph.DeviceRate();
    // Blank when there is no area, the device is not answering, the rate is 0, or the scale is
    // empty or inverted; the negated comparison also catches a NaN bound.
    if (width <= 0 || height <= 0 || !device.Answering() || rate == 0 || !(lo < hi))
        return Blank(width, height);

    GraphPicture picture = Blank(width, height);
    picture.blank = false;
    // Asks for width + back samples, so that up to `width` remain to fill the image after the
    // newest `back` are dropped.
    const HistoryView history = ScrolledBack(
        graph.DeviceHistory(static_cast<std::size_t>(width) + static_cast<std::size_t>(std::max(back, 0))),
        back);
    picture.columns = static_cast<int>(history.samples.size());
    picture.newestCounter = history.count;
    // A single curve, cut to the history's own length.
    picture.curves.push_back(Curve(history, device.Color.load(), lo, hi, height, history.samples.size()));

    // The number format depends on the size of the top of the scale, followed by the device's
    // unit. The four labels are, in order, top left (centre), top right (top of scale), bottom
    // left (span from the raw rate) and bottom right (bottom of scale).
    const std::string format = std::string(MagnitudeFormat(hi)) + " " + device.Unit.Get();
    const auto value = [&](float v) { return text::Format(format.c_str(), static_cast<double>(v)); };
    picture.labels = {"Центр:  " + value((hi + lo) / 2), value(hi), SpanLabel(rate), value(lo)};
    return picture;
}

GraphPicture GroupGraph(const CGroup& group, int width, int height, int back) {
    const float lo = group.GraphMin.load();
    const float hi = group.GraphMax.load();
    const std::int32_t speed = group.GraphSpd.load();
    // Answering is checked per zone below, not here.
    if (width <= 0 || height <= 0 || speed == 0 || !(lo < hi)) return Blank(width, height);

    const auto zones = group.Devices().Snapshot();
    struct Qualified {
        std::int32_t color;
        HistoryView history;
    };
    // Last to first, as they are drawn: the first work zone's curve ends on top and sets the columns.
    std::vector<Qualified> qualified;
    // Walks the zones in reverse, so that after the loop qualified.back() is the first answering
    // zone in the group's order.
    for (auto zone = zones.rbegin(); zone != zones.rend(); ++zone) {
        if (!(*zone)->Answering()) continue;
        const std::size_t wanted =
            static_cast<std::size_t>(width) + static_cast<std::size_t>(std::max(back, 0));
        qualified.push_back(
            {(*zone)->Color.load(), ScrolledBack((*zone)->Graph().GroupHistory(wanted), back)});
    }
    // A group with no answering zone is blank.
    if (qualified.empty()) return Blank(width, height);

    GraphPicture picture = Blank(width, height);
    picture.blank = false;
    // The first answering zone decides the columns and counters. The other curves are cut to its
    // length, and a shorter one simply ends earlier.
    const HistoryView& first = qualified.back().history;
    picture.columns = static_cast<int>(first.samples.size());
    picture.newestCounter = first.count;
    for (const Qualified& zone : qualified) {
        picture.curves.push_back(Curve(zone.history, zone.color, lo, hi, height, first.samples.size()));
    }

    // Group labels use a fixed one-decimal °С format rather than a device's unit.
    const auto value = [](float v) { return text::Format("%.1f °С", static_cast<double>(v)); };
    picture.labels = {text::Format("Центр:  %.1f °С", static_cast<double>((hi + lo) / 2)), value(hi),
                      SpanLabel(speed), value(lo)};
    return picture;
}

std::optional<GraphPicture> SelectedGraph(const CDevice* device, const CGroup* group, int width, int height,
                                          int back) {
    // A device takes priority when both a device and a group are given.
    if (device) return DeviceGraph(*device, width, height, back);
    if (group) return GroupGraph(*group, width, height, back);
    return std::nullopt;
}

}  // namespace thermodesk::graph
