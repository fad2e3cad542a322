/*
 * Validation and reading of the graph scale and speed fields. Each field is checked against its
 * own bounds and against the other scale field's current text. The speed warning compares typed
 * text with the last accepted speed.
 */
#include "thermodesk/console/dialogs/GraphFields.h"

#include "common/text/Numbers.h"
#include "thermodesk/console/dialogs/FieldRules.h"

namespace thermodesk::dialogs {
namespace {

double ValueOf(const EditText& field) {
    // Fields are validated when left; the last accepted text stands in for one that was not.
    if (const auto value = NumberOf(field.Text())) return *value;
    // Gives 0 when neither the current text nor the accepted text is a number.
    return NumberOf(field.Accepted()).value_or(0);
}

}  // namespace

bool PositiveBelowLimit(const std::string& text) {
    return InRange(NumberOf(text), 0, kSpeedLimit, true);
}

void LeaveNumber(EditText& field, bool acceptable) {
    if (acceptable) {
        field.Accept(field.Text());
    } else {
        field.Restore();
    }
}

void GraphFields::LeaveMin() {
    const auto value = NumberOf(min.Text());
    const auto other = NumberOf(max.Text());
    // The minimum is compared with the maximum field's current text, even if that text has not
    // been accepted yet. If that text is not a number, the minimum is restored.
    LeaveNumber(min, InRange(value, 0, kScaleLimit, false) && other && *value < *other);
}

void GraphFields::LeaveMax() {
    const auto value = NumberOf(max.Text());
    const auto other = NumberOf(min.Text());
    LeaveNumber(max, InRange(value, 0, kScaleLimit, true) && other && *value > *other);
}

void GraphFields::LeaveSpeed() {
    LeaveNumber(speed, PositiveBelowLimit(speed.Text()));
}

void GraphFields::TypeSpeed(std::string text, bool shown) {
    if (!speed.Type(std::move(text))) return;
    // A remembered speed of "0" is the speed field's initial text, so it means no speed is
    // remembered yet.
    if (!shown || speed.Accepted() == "0") return;
    const auto typed = text::ParseInteger(speed.Text());
    const auto remembered = NumberOf(speed.Accepted());
    if (!typed || !remembered) return;
    // With a remembered speed of "60", typing "30" raises the warning and typing "60" clears it
    // again.
    warning_ = static_cast<double>(*typed) != *remembered;
}

double GraphFields::MinValue() const {
    return ValueOf(min);
}
double GraphFields::MaxValue() const {
    return ValueOf(max);
}
double GraphFields::SpeedValue() const {
    return ValueOf(speed);
}

}  // namespace thermodesk::dialogs
