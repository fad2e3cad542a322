#pragma once
// The scale dialog TfrmScale as plain rules: what its two fields show when it opens, a field that is
// left with a text that is not a number shows the last valid number again, "По умолчанию" writes the
// automatic range, and "ОК" gives a range only when both fields hold numbers. The dialog opens only
// while the chart has axis points. User-interface thread.

#include <optional>
#include <string>
#include <utility>

#include "trendscope/chart/ChartBoard.h"

namespace trendscope {

class ScalePresenter final {
  public:
    // False (the dialog stays shut) while nothing is drawn on the time axis.
    bool Open(const ChartBoard& board);
    // The same from the numbers themselves: the axis range and the automatic one.
    void Open(double min, double max, double defaultMin, double defaultMax);

    const std::string& MinText() const { return minText_; }
    const std::string& MaxText() const { return maxText_; }

    // A field was left with `text`; the text it shows afterwards.
    std::string MinLeft(const std::string& text) { return FieldLeft(text, lastMin_, minText_); }
    std::string MaxLeft(const std::string& text) { return FieldLeft(text, lastMax_, maxText_); }
    // "По умолчанию": both fields take the automatic range.
    void Defaults();
    // "ОК": both fields as numbers; nothing when either is not a number.
    static std::optional<std::pair<double, double>> Range(const std::string& minText,
                                                          const std::string& maxText);

  private:
    static std::string FieldLeft(const std::string& text, double& lastValid, std::string& shown);

    double lastMin_ = 0, lastMax_ = 0;
    double defaultMin_ = 0, defaultMax_ = 0;
    std::string minText_, maxText_;
};

}  // namespace trendscope
