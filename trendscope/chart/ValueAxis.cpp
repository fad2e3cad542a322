/*
 * Keeps the value axis range with min < max, where the negated comparisons also refuse NaN, and
 * applies a scale chosen in the dialog.
 */
#include "trendscope/chart/ValueAxis.h"

#include <cmath>

#include "common/text/Numbers.h"

namespace trendscope {

bool ValueAxis::SetMinimum(double value) {
    if (!(value < maximum_)) return false;
    minimum_ = value;
    return true;
}

bool ValueAxis::SetMaximum(double value) {
    if (!(value > minimum_)) return false;
    maximum_ = value;
    return true;
}

bool ValueAxis::SetRange(double min, double max) {
    if (!(min < max)) return false;
    minimum_ = min;
    maximum_ = max;
    return true;
}

void ApplyScale(ValueAxis& axis, ScaleSettings& scale, double min, double max) {
    if (min > axis.Maximum() || max < axis.Minimum()) return;
    const double oldMin = axis.Minimum();
    const double oldMax = axis.Maximum();
    scale.LastScaleMin = static_cast<float>(oldMin);
    scale.LastScaleMax = static_cast<float>(oldMax);
    // The minimum is set first, against the old maximum: on an axis of 0 .. 10, a scale of 8 .. 8
    // sets 8, then refuses maximum 8 and keeps 10.
    if (!axis.SetMinimum(min)) axis.SetMinimum(oldMin);
    if (!axis.SetMaximum(max)) axis.SetMaximum(oldMax);
}

std::string ScaleFieldText(double value) {
    // 2.5 gives "2.5000", while -2.5 gets its shortest form, since truncation moves it up.
    return std::trunc(value) >= value ? text::FormatShortest(value) : text::Format("%.4f", value);
}

}  // namespace trendscope
