/*
 * Brings a dotted version to exactly four numbers; FileVersion applies this to the built-in
 * FURNACE_VERSION.
 */
#include "common/version/Version.h"

#include <charconv>

namespace version {

std::string FourPartVersion(std::string_view dotted) {
    std::string result;
    for (int part = 0; part < 4; ++part) {
        const auto dot = dotted.find('.');
        const auto text = dotted.substr(0, dot);
        unsigned number = 0;
        // On failure number stays 0, and digits followed by letters keep the digits ("3rc1" gives
        // 3). Parts beyond the fourth are dropped.
        std::from_chars(text.data(), text.data() + text.size(), number);
        if (part > 0) result += '.';
        result += std::to_string(number);
        dotted = dot == std::string_view::npos ? std::string_view{} : dotted.substr(dot + 1);
    }
    return result;
}

std::string FileVersion() {
    return FourPartVersion(FURNACE_VERSION);
}

}  // namespace version
