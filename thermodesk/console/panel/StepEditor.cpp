/*
 * Parses the texts typed into a step row and queues them to the controller. LeadingNumber extracts
 * the number from each cell and ignores any unit after it. WriteStepRow starts from the cached
 * record, applies the three values, marks the row fresh, and queues write step, then read step.
 */
#include "thermodesk/console/panel/StepEditor.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "thermodesk/model/CDevice.h"

namespace thermodesk {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at;
}

// Beyond a float's range a value is out of every cell's range anyway.
float ToFloat(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kMax, kMax));
}

}  // namespace

double LeadingNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const std::size_t start = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t intStart = at;
    at = SkipDigits(text, at);
    bool digits = at > intStart;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fracStart = at + 1;
        const std::size_t fracEnd = SkipDigits(text, fracStart);
        // Takes "5." and ".5" as numbers, but a lone "." is not a digit. So ".", "-" or "мин" give
        // 0.
        if (digits || fracEnd > fracStart) {
            digits = true;
            at = fracEnd;
        }
    }
    if (!digits) return 0;
    // An exponent is taken only with digits after it: "3e" and "3e+" parse as 3.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exp = at + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
        const std::size_t expEnd = SkipDigits(text, exp);
        if (expEnd > exp) at = expEnd;
    }
    // from_chars takes no leading "+".
    std::size_t from = start;
    // Indexing is valid here because at least one digit was found after start.
    if (text[from] == '+') ++from;
    double value = 0;
    const auto result = std::from_chars(text.data() + from, text.data() + at, value);
    // A huge exponent such as "1e999" gives the largest double with the text's sign. An underflow
    // such as "1e-999" gives 0.
    if (result.ec == std::errc::result_out_of_range) {
        const bool tiny = text.substr(start, at - start).find("e-") != std::string_view::npos ||
                          text.substr(start, at - start).find("E-") != std::string_view::npos;
        if (tiny) return 0;
        return text[start] == '-' ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    }
    return result.ec == std::errc() ? value : 0;
}

void WriteStepRow(CDevice& device, int program, int step, const StepCellTexts& cells, std::uint32_t nowMs) {
    // Starts from the cached record so that any field these setters do not change keeps its cached
    // value.
    StepRecord record = device.StepRecordAt(program, step);
    record.Program = static_cast<std::uint8_t>(program);
    record.Step = static_cast<std::uint8_t>(step);
    record.SetSetpoint(ToFloat(LeadingNumber(cells[0])));
    const std::uint8_t holdUnit = device.HoldUnit.load();
    // With a hold unit outside 0..3 the hold is not parsed, and the cached one stays.
    if (holdUnit <= 3) {
        // Hours are kept in tenths; multiplied in double so that 9.9 h stays 99.
        const double hold = LeadingNumber(cells[1]);
        record.SetHold(ToFloat(holdUnit == 3 ? hold * 10 : hold));
    }
    record.SetRate(ToFloat(LeadingNumber(cells[2])));
    device.SetStepRecordAt(program, step, record);
    // Stamped before queuing so FillVisibleStepRows shows the row as fresh until the read step
    // brings back what the controller accepted.
    device.StampStep(program, step, nowMs);
    device.Append(kWriteStep, static_cast<std::uint8_t>(program), static_cast<std::uint8_t>(step));
    device.Append(kReadStep, static_cast<std::uint8_t>(program), static_cast<std::uint8_t>(step));
}

}  // namespace thermodesk
