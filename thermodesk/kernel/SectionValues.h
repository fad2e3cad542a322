#pragma once
// The keys of one section of a settings file, read once, with the conversions the configuration needs.
// Names are compared without regard to case; the first key of a name wins. A numeric key whose text is
// not a number of the field's range counts as missing and is reported once to the error log.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "thermodesk/log/ErrorLog.h"

namespace thermodesk {

class SectionValues final {
public:
    // The `entries` of `section` as the profile file lists them; `fileLabel` names the file in the
    // reports ("Devices.set").
    SectionValues(std::vector<std::pair<std::string, std::string>> entries, std::string section, std::string fileLabel,
                  ErrorLog& log);

    // The trimmed text, nothing when the key is missing.
    std::optional<std::string> Text(std::string_view key) const;
    // Nothing when the key is missing, blank, not a decimal integer or outside [min, max].
    std::optional<long long> Integer(std::string_view key, long long min, long long max) const;
    // Nothing when the key is missing, blank or not a decimal number with ".".
    std::optional<double> Decimal(std::string_view key) const;

    template <typename T>
    T IntegerOr(std::string_view key, T fallback, long long min, long long max) const {
        const auto value = Integer(key, min, max);
        return value ? static_cast<T>(*value) : fallback;
    }

private:
    void ReportNotANumber(std::string_view key, std::string_view value) const;

    std::string section_;
    std::string fileLabel_;
    ErrorLog& log_;
    std::vector<std::pair<std::string, std::string>> entries_;  // lower-case names
};

}  // namespace thermodesk
