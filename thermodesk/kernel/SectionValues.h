#pragma once
// The keys of one section of a settings file, read once, with the conversions the configuration needs.
// Names are compared without regard to case; the first key of a name wins. A numeric key whose text is
// not a number of the field's range counts as missing and is reported once, in the error log and on the
// console (ErrorLog::Notice).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "thermodesk/log/ErrorLog.h"

namespace thermodesk {

// Hexadecimal ("0x10") is accepted where people write it that way: bus addresses, colours.
enum class NumberBase { Decimal, DecimalOrHex };

class SectionValues final {
  public:
    // The `entries` of `section` as the profile file lists them; `fileLabel` names the file in the
    // reports ("Devices.set").
    SectionValues(std::vector<std::pair<std::string, std::string>> entries, std::string section,
                  std::string fileLabel, ErrorLog& log);

    // The trimmed text, nothing when the key is missing.
    std::optional<std::string> Text(std::string_view key) const;
    // Nothing when the key is missing, blank, not an integer or outside [min, max].
    std::optional<long long> Integer(std::string_view key, long long min, long long max,
                                     NumberBase base = NumberBase::Decimal) const;
    // Nothing when the key is missing, blank or not a decimal number with ".".
    std::optional<double> Decimal(std::string_view key) const;

    template <typename T>
    T IntegerOr(std::string_view key, T fallback, long long min, long long max,
                NumberBase base = NumberBase::Decimal) const {
        const auto value = Integer(key, min, max, base);
        return value ? static_cast<T>(*value) : fallback;
    }

    // "<file>, [<section>] <key>=<value> : <verdict>" in the error log and on the console.
    void Report(std::string_view key, std::string_view value, std::string_view verdict) const;

  private:
    std::string section_;
    std::string fileLabel_;
    ErrorLog& log_;
    std::vector<std::pair<std::string, std::string>> entries_;  // lower-case names
};

// The file `fileLabel` was read as UTF-8 (ini::ProfileSnapshot::ReadAsUtf8): said once per load, as the
// program writes it back in CP1251.
void ReportUtf8File(ErrorLog& log, std::string_view fileLabel);

}  // namespace thermodesk
