#pragma once
// What the live trend graph shows for the selected device or group, worked out from the model without
// any drawing: the background, how many columns carry samples and their counters, every curve as pixel
// rows, and the four labels. The user-interface layer turns it into pixels.
// Threads: the user-interface thread, while the timer thread samples (the histories are copied under
// their lock, so a sample never changes or vanishes under the reader).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "thermodesk/console/graph/GraphRules.h"

namespace thermodesk {
class CDevice;
class CGroup;
}  // namespace thermodesk

namespace thermodesk::graph {

struct GraphCurve {
    Rgb color;
    Rgb edge;
    std::vector<int> rows;      // rows[i]: sample i, drawn in column width - 1 - i
    std::vector<float> values;  // values[i]: the temperature of sample i, for the readout under the mouse
};

struct GraphLabels {
    std::string topLeft;
    std::string topRight;
    std::string bottomLeft;
    std::string bottomRight;

    friend bool operator==(const GraphLabels&, const GraphLabels&) = default;
};

struct GraphPicture {
    int width = 0;
    int height = 0;
    bool blank = true;               // nothing qualifies: button face only, no grid, curve or label
    int columns = 0;                 // columns with a grid, from the right edge
    std::int64_t newestCounter = 0;  // sample counter of the rightmost column; one less per column leftwards
    std::vector<GraphCurve> curves;  // in drawing order: later ones cover earlier ones
    GraphLabels labels;
};

// `back`: samples scrolled back from the newest (0: the newest at the right edge); the columns and counters
// move with them, so the grid stays anchored to the data.
// The device view: its own history on its own scale.
GraphPicture DeviceGraph(const CDevice& device, int width, int height, int back = 0);
// The group view: the group histories of its answering work zones on the group's scale.
GraphPicture GroupGraph(const CGroup& group, int width, int height, int back = 0);
// The selected node's picture: the device's if a device is selected, else the group's, else nothing.
std::optional<GraphPicture> SelectedGraph(const CDevice* device, const CGroup* group, int width, int height,
                                          int back = 0);

}  // namespace thermodesk::graph
