/*
 * Wraps one section's key/value pairs and lower-cases the names once at construction, so each
 * lookup only lower-cases the wanted key. Text returns the first matching value in file order.
 * Integer and Decimal parse that text: a missing or empty value comes back empty without a report,
 * while text that fails to parse or falls outside the range is reported through Report and also
 * comes back empty.
 */
#include "thermodesk/kernel/SectionValues.h"

#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"

namespace thermodesk {
namespace {

// One verdict serves both a parse failure and an out-of-range value, so the log line reads the
// same for either.
constexpr char kNotANumber[] = "недопустимое число, взято значение по умолчанию.";

}  // namespace

SectionValues::SectionValues(std::vector<std::pair<std::string, std::string>> entries, std::string section,
                             std::string fileLabel, ErrorLog& log)
    : section_(std::move(section)),
      fileLabel_(std::move(fileLabel)),
      log_(log),
      entries_(std::move(entries)) {
    for (auto& entry : entries_) entry.first = text::LowerUtf8(entry.first);
}

std::optional<std::string> SectionValues::Text(std::string_view key) const {
    const std::string wanted = text::LowerUtf8(key);
    // Linear scan in file order: with duplicate keys the first one wins and later ones are never
    // seen.
    for (const auto& [name, value] : entries_) {
        if (name == wanted) return value;
    }
    return std::nullopt;
}

std::optional<long long> SectionValues::Integer(std::string_view key, long long min, long long max,
                                                NumberBase base) const {
    const auto raw = Text(key);
    // A present but empty value is treated like a missing key: no report, so the caller's default
    // applies quietly.
    if (!raw || raw->empty()) return std::nullopt;
    const auto value =
        base == NumberBase::DecimalOrHex ? text::ParseIntegerOrHex(*raw) : text::ParseInteger(*raw);
    // Example with min 0 and max 100: "150" parses to 150, which is above max, so it is reported
    // and dropped, and IntegerOr falls back to its default.
    if (!value || *value < min || *value > max) {
        Report(key, *raw, kNotANumber);
        return std::nullopt;
    }
    return value;
}

std::optional<double> SectionValues::Decimal(std::string_view key) const {
    const auto raw = Text(key);
    if (!raw || raw->empty()) return std::nullopt;
    const auto value = text::ParseDecimal(*raw);
    // No range applies here; a failed parse is reported and the empty result is passed straight
    // through.
    if (!value) Report(key, *raw, kNotANumber);
    return value;
}

void SectionValues::Report(std::string_view key, std::string_view value, std::string_view verdict) const {
    // Example: "Devices.set, [System] BaudRate=abc : <verdict>".
    log_.Notice(fileLabel_ + ", [" + section_ + "] " + std::string(key) + "=" + std::string(value) + " : " +
                std::string(verdict));
}

void ReportUtf8File(ErrorLog& log, std::string_view fileLabel) {
    log.Notice(std::string(fileLabel) +
               " : файл в кодировке UTF-8, прочитан как UTF-8; программа записывает его в CP1251.");
}

}  // namespace thermodesk
