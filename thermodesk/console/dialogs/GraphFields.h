#pragma once
// The graph fields that the device and the group dialog share: minimum and maximum of the scale, the
// speed, and the red warning that a new speed will empty the graph. User-interface thread.

#include <cstddef>
#include <string>

#include "thermodesk/console/dialogs/EditText.h"

namespace thermodesk::dialogs {

inline constexpr char kSpeedWarningText[] = "После изменения скорости график будет обнулен!";
inline constexpr double kScaleLimit = 1500;
inline constexpr double kSpeedLimit = 100000;

// A number v with 0 < v < 100000: the speed and the protocol period.
bool PositiveBelowLimit(const std::string& text);
// Leaving a numeric field: keep an acceptable text, else restore the last accepted one.
void LeaveNumber(EditText& field, bool acceptable);

class GraphFields final {
  public:
    explicit GraphFields(std::size_t scaleLength) : min(scaleLength), max(scaleLength), speed(5, "0") {}

    EditText min;
    EditText max;
    EditText speed;

    // 0 <= v < 1500 and below the maximum field's current number.
    void LeaveMin();
    // 0 < v < 1500 and above the minimum field's current number.
    void LeaveMax();
    void LeaveSpeed();

    // A typed speed: while the dialog is shown with an object and a speed was remembered, the warning
    // shows whether the typed whole number differs from the remembered speed. A text that is not a whole
    // number leaves the warning as it is.
    void TypeSpeed(std::string text, bool shown);
    bool Warning() const { return warning_; }
    void HideWarning() { warning_ = false; }

    double MinValue() const;
    double MaxValue() const;
    double SpeedValue() const;

  private:
    bool warning_ = false;
};

}  // namespace thermodesk::dialogs
