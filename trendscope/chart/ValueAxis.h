#pragma once
// The value (left) axis and its scale settings. The axis refuses a minimum above its maximum and a
// maximum below its minimum, as the chart component does, and also a range of no height, which could
// not be drawn; ApplyScale sets a range and rolls back a refused end. Used on the user-interface
// thread only.

#include <string>

namespace trendscope {

class ValueAxis final {
  public:
    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    bool SetMinimum(double value);
    bool SetMaximum(double value);
    // Both ends at once, wherever the axis was: refused unless min < max.
    bool SetRange(double min, double max);

  private:
    double minimum_ = 0;
    double maximum_ = 1;
};

struct ScaleSettings {
    float DefaultScaleMin = 0;  // the automatic range: 0 .. the automatic maximum
    float DefaultScaleMax = 0;
    float UserScaleMin = 0;  // chosen in the scale dialog; both 0 = none
    float UserScaleMax = 0;
    float LastScaleMin = 0;  // last valid dialog numbers; also the range ApplyScale replaced
    float LastScaleMax = 0;
};

// Nothing happens when min is above the axis maximum or max below the axis minimum.
void ApplyScale(ValueAxis& axis, ScaleSettings& scale, double min, double max);

// A number as the scale dialog shows it: the shortest decimal form when truncation does not go below
// it (whole and negative numbers), "%.4f" otherwise; "." as separator.
std::string ScaleFieldText(double value);

}  // namespace trendscope
