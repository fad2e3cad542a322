/*
 * Builds the per-row sort keys of the archive list and compares them column by column. Start texts
 * are parsed by a small scanf-like reader into day, month, year, hour, minute and second and
 * encoded as a date-time. Text keys are converted to code page 1251 once, so comparing is plain
 * byte order.
 */
#include "trendscope/archive/RowOrder.h"

#include <array>
#include <climits>

#include "common/text/Cp1251.h"
#include "trendscope/reader/DateTimeText.h"

namespace trendscope {
namespace {

bool IsScanBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// scanf's "%d": blanks, an optional sign, at least one digit.
bool ScanInt(std::string_view& text, int& value) {
    std::size_t at = 0;
    while (at < text.size() && IsScanBlank(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const std::size_t digits = at;
    long long number = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // Digits keep being consumed after the value passes INT_MAX, but the number stops growing,
        // so a long digit run cannot overflow; it is clamped to INT_MAX below.
        if (number < INT_MAX) number = number * 10 + (text[at] - '0');
        ++at;
    }
    // No digit after the blanks and sign fails without consuming anything, as %d does.
    if (at == digits) return false;
    value = static_cast<int>(std::min<long long>(number, INT_MAX)) * (negative ? -1 : 1);
    text.remove_prefix(at);
    return true;
}

bool ScanLiteral(std::string_view& text, char c, bool blanksFirst) {
    if (blanksFirst) {
        while (!text.empty() && IsScanBlank(text.front())) text.remove_prefix(1);
    }
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

template <typename T>
int Sign(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

std::optional<double> StartTimeOf(std::string_view text) {
    std::array<int, 6> field{};  // day, month, year, hour, minute, second
    // "%d.%d.%d / %d:%d:%d": the separators before each field, and whether blanks may come first.
    static constexpr std::array<char, 6> kBefore = {0, '.', '.', '/', ':', ':'};
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Only the '/' may have blanks before it, like the format's " / "; the numbers skip their
        // own blanks. A missing separator or number stops the scan and the later fields stay 0,
        // e.g. "05.03.2021" gives day 5, month 3, year 2021, time 00:00:00.
        if (kBefore[i] != 0 && !ScanLiteral(text, kBefore[i], kBefore[i] == '/')) break;
        if (!ScanInt(text, field[i])) break;
    }
    // The parsed fields are passed in year, month, day order, reversing how they were read.
    return EncodeDateTime(field[2], field[1], field[0], field[3], field[4], field[5]);
}

std::string ProtocolColumnText(const CProtocol& protocol) {
    return protocol.Group + " : " + protocol.Device;
}

RowKeys KeysOf(const CProtocol& protocol) {
    // Computed once per row when it is added, so sorting never converts text again.
    return {text::Utf8ToCp1251(protocol.Device), text::Utf8ToCp1251(ProtocolColumnText(protocol)),
            text::Utf8ToCp1251(protocol.Detail), StartTimeOf(protocol.StartText)};
}

int CompareRows(const RowKeys& a, const RowKeys& b, int column) {
    switch (column) {
        case kColumnDevice:
            return Sign(a.device, b.device);
        case kColumnStart:
            return Sign(a.start, b.start);  // nullopt sorts first
        case kColumnProtocol:
            return Sign(a.protocol, b.protocol);
        default:
            return Sign(a.detail, b.detail);
    }
}

}  // namespace trendscope
