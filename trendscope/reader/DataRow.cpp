#include "trendscope/reader/DataRow.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "trendscope/reader/TextFields.h"

namespace trendscope {
namespace {

// scanf's white space in the "C" locale, as a table: the row scanner asks for every character.
constexpr std::array<bool, 256> kScanBlank = [] {
    std::array<bool, 256> blank{};
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) blank[c] = true;
    return blank;
}();

bool IsScanBlank(char c) {
    return kScanBlank[static_cast<unsigned char>(c)];
}

// Reading position in a row, with the scanf primitives the layouts need.
class ScanCursor {
  public:
    explicit ScanCursor(std::string_view text) : text_(text) {}

    void Blanks() {
        while (at_ < text_.size() && IsScanBlank(text_[at_])) ++at_;
    }
    bool Word(std::string_view& out) {
        Blanks();
        const std::size_t start = at_;
        while (at_ < text_.size() && !IsScanBlank(text_[at_])) ++at_;
        if (at_ == start) return false;
        out = text_.substr(start, at_ - start);
        return true;
    }
    bool Literal(char c) {
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool Until(std::string_view stops, std::string_view& out) {
        const std::size_t start = at_;
        while (at_ < text_.size() && stops.find(text_[at_]) == std::string_view::npos) ++at_;
        if (at_ == start) return false;
        out = text_.substr(start, at_ - start);
        return true;
    }
    void Skip(std::size_t count) { at_ = std::min(text_.size(), at_ + count); }
    // " ; ": blanks, a semicolon, blanks.
    bool Separator() {
        Blanks();
        if (!Literal(';')) return false;
        Blanks();
        return true;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// Above 9 for anything but a digit.
unsigned DigitValue(char c) {
    return static_cast<unsigned char>(c - '0');
}

bool AreDigits(std::string_view text, std::size_t at, std::size_t count) {
    unsigned bad = 0;
    for (std::size_t i = at; i < at + count; ++i) bad |= DigitValue(text[i]) > 9 ? 1u : 0u;
    return bad == 0;
}

// ThermoDesk's rows begin "dd.mm.yyyy hh:mm:ss ;": there the date, the time and the separator are known
// without scanning. Checked without early exits, which costs less than the branches it would save.
bool StartsWithThermoDeskStamp(std::string_view line) {
    if (line.size() < 21) return false;
    const unsigned bad = (line[2] != '.') | (line[5] != '.') | (line[10] != ' ') | (line[13] != ':') |
                         (line[16] != ':') | (line[19] != ' ') | (line[20] != ';');
    return bad == 0 && AreDigits(line, 0, 2) && AreDigits(line, 3, 2) && AreDigits(line, 6, 4) &&
           AreDigits(line, 11, 2) && AreDigits(line, 14, 2) && AreDigits(line, 17, 2);
}

bool Contains(std::string_view text, char c) {
    return text.find(c) != std::string_view::npos;
}

// Exactly representable powers of ten up to 10^8. A decimal m / 10^e with m < 2^52 and e ≤ 8 divided
// in double is within half a double ulp of its value, and such a value is never that close to a point
// halfway between two floats unless it is that point: rounding the double to float then gives the
// correctly rounded float, as the general parser would.
constexpr std::array<double, 9> kExactPowersOfTen = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// Digits, a decimal point at `point` (or a '.'), digits, with nothing of an exponent after them: the
// protocols' own numbers. nullopt sends every other form to the general parser.
std::optional<float> SimpleDecimal(std::string_view text, std::size_t point) {
    std::uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    bool inFraction = false;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (++digits > 15) return std::nullopt;
            mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
            fraction += inFraction ? 1 : 0;
        } else if (!inFraction && (c == '.' || i == point)) {
            inFraction = true;
        } else {
            break;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) return std::nullopt;
    if (fraction >= static_cast<int>(kExactPowersOfTen.size())) return std::nullopt;
    return static_cast<float>(static_cast<double>(mantissa) /
                              kExactPowersOfTen[static_cast<std::size_t>(fraction)]);
}

// ThermoDesk writes a temperature as "%04d,%05d" of its whole part and its hundred-thousandths, each
// truncated toward zero, so below zero both carry the sign: -20.5 is "-020,-50000", -0.5 "0000,-50000"
// and -0.00001 "0000,-0001". A fraction with its own sign therefore counts hundred-thousandths (the
// sign takes one of its five places). `text` starts at the first digit and holds the comma at `comma`;
// nullopt for any other form.
std::optional<float> SignedFixedPoint(std::string_view text, std::size_t comma, bool negativeWhole) {
    constexpr std::size_t kMostWholeDigits = 10, kMostFractionDigits = 5;
    if (comma == 0 || comma > kMostWholeDigits || !AreDigits(text, 0, comma)) return std::nullopt;
    if (comma + 2 >= text.size() || text[comma + 1] != '-') return std::nullopt;
    const std::size_t first = comma + 2;
    std::size_t end = first;
    while (end < text.size() && DigitValue(text[end]) <= 9) ++end;
    if (end == first || end - first > kMostFractionDigits) return std::nullopt;
    std::int64_t whole = 0, fraction = 0;
    for (std::size_t i = 0; i < comma; ++i) whole = whole * 10 + DigitValue(text[i]);
    for (std::size_t i = first; i < end; ++i) fraction = fraction * 10 + DigitValue(text[i]);
    const std::int64_t hundredThousandths = (negativeWhole ? -whole : whole) * 100000 - fraction;
    // Exact in double, and one division by an exact power of ten rounds to float as SimpleDecimal does.
    return static_cast<float>(static_cast<double>(hundredThousandths) / kExactPowersOfTen[5]);
}

std::optional<float> FiniteFloat(const char* begin, const char* end) {
    float value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    if (error != std::errc() || stop == begin || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The fixed part of a ThermoDesk row, checked eight bytes at a time: 'd' marks a digit, every other
// byte must be itself.
constexpr std::string_view kThermoDeskLayout = "dd.dd.dddd dd:dd:dd ; dddd,ddddd ; dddd,ddddd;;\"";
constexpr std::size_t kLayoutWords = kThermoDeskLayout.size() / 8;
static_assert(kThermoDeskLayout.size() == 48 && kLayoutWords * 8 == kThermoDeskLayout.size());

struct LayoutMasks {
    std::uint64_t fixed = 0;
    std::uint64_t fixedMask = 0;
    std::uint64_t digitMask = 0;
};

// Little-endian words: byte i of a word is bits 8i..8i+7.
constexpr std::array<LayoutMasks, kLayoutWords> MakeLayoutMasks() {
    std::array<LayoutMasks, kLayoutWords> masks{};
    for (std::size_t i = 0; i < kThermoDeskLayout.size(); ++i) {
        const unsigned shift = 8 * static_cast<unsigned>(i % 8);
        LayoutMasks& m = masks[i / 8];
        if (kThermoDeskLayout[i] == 'd') {
            m.digitMask |= std::uint64_t{0xFF} << shift;
        } else {
            m.fixedMask |= std::uint64_t{0xFF} << shift;
            m.fixed |= std::uint64_t{static_cast<unsigned char>(kThermoDeskLayout[i])} << shift;
        }
    }
    return masks;
}

constexpr std::array<LayoutMasks, kLayoutWords> kLayoutMasks = MakeLayoutMasks();

bool MatchesThermoDeskLayout(const char* bytes) {
    std::uint64_t bad = 0;
    for (std::size_t k = 0; k < kLayoutWords; ++k) {
        std::uint64_t word;
        std::memcpy(&word, bytes + 8 * k, 8);
        const LayoutMasks& m = kLayoutMasks[k];
        bad |= (word ^ m.fixed) & m.fixedMask;
        bad |= ((word & 0xF0F0F0F0F0F0F0F0u) ^ 0x3030303030303030u) & m.digitMask;  // 0x30..0x3F
        bad |= ((word & 0x0F0F0F0F0F0F0F0Fu) + 0x0606060606060606u) & 0x1010101010101010u &
               m.digitMask;  // ..0x39
    }
    return bad == 0;
}

template <std::size_t Count>
std::uint32_t DigitsAt(const char* at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < Count; ++i) value = value * 10 + static_cast<std::uint32_t>(at[i] - '0');
    return value;
}

}  // namespace

bool ReadThermoDeskRow(std::string_view line, ThermoDeskRow& row) {
    // The scan would cut exactly these tokens when the fixed part is followed by a blank or the end.
    if (line.size() < 48 || (line.size() > 48 && !IsScanBlank(line[48]))) return false;
    const char* p = line.data();
    if (std::endian::native != std::endian::little || !MatchesThermoDeskLayout(p) || Contains(line, 'e'))
        return false;
    const std::uint32_t hour = DigitsAt<2>(p + 11), minute = DigitsAt<2>(p + 14),
                        second = DigitsAt<2>(p + 17);
    if (hour > 23 || minute > 59 || second > 59) return false;
    row.date = line.substr(0, 10);
    row.secondOfDay = static_cast<int>(hour * 3600 + minute * 60 + second);
    row.working = DigitsAt<4>(p + 22) * 100000 + DigitsAt<5>(p + 27);
    row.auxiliary = DigitsAt<4>(p + 35) * 100000 + DigitsAt<5>(p + 40);
    return true;
}

float ThermoDeskValue(std::uint32_t hundredThousandths) {
    return static_cast<float>(static_cast<double>(hundredThousandths) / kExactPowersOfTen[5]);
}

bool IsDataLike(std::string_view line) {
    if (line.size() < 20) return false;
    const std::string_view trimmed = TrimControls(line);
    return Contains(trimmed, ' ') && Contains(trimmed, '.') && Contains(trimmed, ':');
}

DataRowTokens SplitDataRow(std::string_view line) {
    DataRowTokens row;
    if (Contains(line, 'e')) {
        // "%s %s ; %[^';']"
        row.exponentLayout = true;
        ScanCursor scan(line);
        row.accepted =
            scan.Word(row.date) && scan.Word(row.time) && scan.Separator() && scan.Until("';", row.first);
        return row;
    }
    // "%s %s ; %s ; %s ; %s" as far as it matches; the row needs the first four (the third value
    // column is never used, so it is not read).
    ScanCursor scan(line);
    int read = 0;
    bool separated = false;
    if (StartsWithThermoDeskStamp(line)) {
        row.date = line.substr(0, 10);
        row.time = line.substr(11, 8);
        read = 2;
        scan.Skip(21);
        scan.Blanks();
        separated = true;
    } else if (scan.Word(row.date) && ++read && scan.Word(row.time) && ++read) {
        separated = scan.Separator();
    }
    if (separated && scan.Word(row.first) && ++read && scan.Separator() && scan.Word(row.second)) ++read;
    row.accepted = read >= 4;
    const std::string_view first = TrimControls(row.first);
    const bool blankLayout = !Contains(first, ',') || (!StartsWithDigit(first) && !Contains(first, '-'));
    if (blankLayout) {
        // "%s %s %s": the third blank-separated word is the first value column.
        ScanCursor words(line);
        std::string_view date, time;
        row.accepted = words.Word(date) && words.Word(time) && words.Word(row.first);
        if (!row.accepted) row.first = {};
    } else {
        row.semicolonLayout = true;
    }
    return row;
}

std::optional<float> ColumnValue(std::string_view column, bool decimalComma) {
    const std::size_t comma = decimalComma ? column.find(',') : std::string_view::npos;
    // Drop characters until the trimmed rest starts with a digit: the rest then starts at that digit.
    std::size_t digit = 0;
    for (;;) {
        while (digit < column.size() && static_cast<unsigned char>(column[digit]) <= 32) ++digit;
        if (digit == column.size()) return std::nullopt;
        if (column[digit] >= '0' && column[digit] <= '9') break;
        ++digit;
    }
    const bool negative = digit > 0 && column[digit - 1] == '-';
    // The number ends at the first character that cannot belong to it; the first comma reads as a point.
    const std::size_t point =
        comma != std::string_view::npos && comma >= digit ? comma - digit : std::string_view::npos;
    if (point != std::string_view::npos) {
        const std::optional<float> signedFraction = SignedFixedPoint(column.substr(digit), point, negative);
        if (signedFraction) return signedFraction;
    }
    std::optional<float> magnitude = SimpleDecimal(column.substr(digit), point);
    if (!magnitude) {
        std::size_t end = digit;
        while (end < column.size() && (IsNumberChar(column[end]) || end == comma)) ++end;
        std::string number(column.substr(digit, end - digit));
        if (point != std::string_view::npos && comma < end) number[point] = '.';
        magnitude = FiniteFloat(number.data(), number.data() + number.size());
    }
    if (magnitude && negative && *magnitude != 0) *magnitude = -*magnitude;
    return magnitude;
}

std::optional<float> ExponentValue(std::string_view text) {
    while (!text.empty() && IsScanBlank(text.front())) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    return FiniteFloat(text.data(), text.data() + text.size());
}

bool SplitDateAndTime(std::string_view text, std::string_view& date, std::string_view& time) {
    ScanCursor scan(text);
    return scan.Word(date) && scan.Word(time);
}

}  // namespace trendscope
