/*
 * Keeps the scale dialog's two field texts and the last number each field accepted. Open seeds
 * both from the axis range, and Defaults writes the automatic range in shortest form. Leaving a
 * field either adopts its parsed number or falls back to the last accepted one. Range parses the
 * two texts it is given and uses no member state.
 */
#include "trendscope/viewer/ScalePresenter.h"

#include "common/text/Numbers.h"

namespace trendscope {

bool ScalePresenter::Open(const ChartBoard& board) {
    // Without axis points the overload below never runs, so the texts from an earlier opening stay
    // as they were.
    if (board.Paging().AxisPoints() <= 0) return false;
    Open(board.Axis().Minimum(), board.Axis().Maximum(), board.Scale().DefaultScaleMin,
         board.Scale().DefaultScaleMax);
    return true;
}

void ScalePresenter::Open(double min, double max, double defaultMin, double defaultMax) {
    lastMin_ = min;
    lastMax_ = max;
    defaultMin_ = defaultMin;
    defaultMax_ = defaultMax;
    minText_ = ScaleFieldText(min);
    maxText_ = ScaleFieldText(max);
}

void ScalePresenter::Defaults() {
    minText_ = text::FormatShortest(defaultMin_);
    maxText_ = text::FormatShortest(defaultMax_);
}

std::optional<std::pair<double, double>> ScalePresenter::Range(const std::string& minText,
                                                               const std::string& maxText) {
    const std::optional<double> min = text::ParseDecimal(minText), max = text::ParseDecimal(maxText);
    if (!min || !max) return std::nullopt;
    return std::make_pair(*min, *max);
}

// MinLeft and MaxLeft both use this, each passing its own last value and text by reference.
// Example: with a last value of 10, "abc" makes the field show ScaleFieldText(10); "12.5" sets the
// last value to 12.5 and keeps the text as it was typed.
std::string ScalePresenter::FieldLeft(const std::string& text, double& lastValid, std::string& shown) {
    if (const std::optional<double> number = text::ParseDecimal(text)) {
        lastValid = *number;
        shown = text;
    } else {
        shown = ScaleFieldText(lastValid);
    }
    return shown;
}

}  // namespace trendscope
