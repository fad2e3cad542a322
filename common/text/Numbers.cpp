/*
 * Formats and parses numbers in a way that does not depend on the process locale. Format switches
 * the calling thread to a shared "C" locale through CLocaleScope, for the printf call only. The
 * parsers use std::from_chars, which ignores the locale, after trimming blanks and dropping one
 * leading plus. Each parser succeeds only when the whole trimmed text is consumed.
 */
#include "common/text/Numbers.h"

#include <locale.h>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace text {
namespace {

// The "C" locale is created once, on first use, and kept for the life of the process; static
// initialisation is thread-safe, so every thread shares this one handle.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Switches the calling thread to the "C" locale for the lifetime of the guard.
class CLocaleScope {
  public:
    // uselocale changes only the calling thread and returns its previous locale, which the
    // destructor puts back, so other threads keep theirs.
    CLocaleScope() : previous_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

  private:
    locale_t previous_;
};

// The same six characters that isspace accepts in the "C" locale, tested without consulting any
// locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

// The result is empty when vsnprintf reports an error.
std::string Format(const char* format, ...) {
    CLocaleScope scope;
    char small[256];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // vsnprintf returns the full length the text needs, without the terminator. The list was
    // copied before this call because args cannot be reused once consumed.
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    // A negative count means a format or encoding error.
    if (needed < 0) {
        va_end(copy);
        return out;
    }
    // For example, a 300-character result gives needed 300, which is not below 256, so a 301-byte
    // buffer is formatted again from the copy, with room for the terminating zero.
    if (static_cast<std::size_t>(needed) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(needed));
    } else {
        std::vector<char> big(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        out.assign(big.data(), static_cast<std::size_t>(needed));
    }
    va_end(copy);
    return out;
}

// Fifteen digits keep values such as 0.1 from printing as 0.10000000000000001, which seventeen
// would show.
std::string FormatShortest(double value) {
    return Format("%.15g", value);
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<long long> ParseInteger(std::string_view text) {
    text = Trim(text);
    // from_chars accepts a minus but not a plus, so one plus is dropped here. A blank after the
    // plus still fails, because from_chars skips no blanks.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow gives result_out_of_range, and trailing text leaves end short of the text's end
    // ("12a" stops at 'a'); both give nullopt.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<long long> ParseIntegerOrHex(std::string_view text) {
    const std::string_view trimmed = Trim(text);
    // Text without the prefix, including "-0x10", goes to ParseInteger, which fails on the 'x'.
    if (!trimmed.starts_with("0x") && !trimmed.starts_with("0X")) return ParseInteger(trimmed);
    const std::string_view digits = trimmed.substr(2);
    // from_chars would take a sign after the prefix too.
    if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits.front()))) return std::nullopt;
    long long value = 0;
    // In base 16, from_chars takes no prefix itself, so it reads the digits after "0x" directly:
    // "0x1F" gives 31. A value above the long long range gives nullopt.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseDecimal(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // isfinite rejects the "inf" and "nan" that from_chars accepts; a value out of range, such as
    // "1e400", already fails with an error.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace text
