/*
 * Turns a largest value into an automatic axis top by the bracket rules.
 */
#include "trendscope/chart/NiceMaximum.h"

#include <cmath>

namespace trendscope {

std::optional<double> NiceMaximum(double m) {
    // A non-finite m also returns nullopt.
    if (!std::isfinite(m) || m == 1) return std::nullopt;
    if (m < 1) return m * 1.5;
    constexpr double kHeadroom = 1.2;  // deliberately the double nearest 1.2, slightly below it
    const long double k = static_cast<long double>(m) * static_cast<long double>(kHeadroom);
    long double top = 0;
    if (m >= 500) {
        // Example: m = 1000 gives k just under 1200, so trunc(12.99…) × 100 = 1200.
        top = std::trunc(k * 0.01L + 1) * 100;
    } else if (m >= 250) {
        top = std::trunc(k * 0.02L + 1) * 50;
    } else if (m >= 10) {
        top = std::trunc(k * 0.1L + 1) * 10;
    } else {
        top = std::trunc(k + 1);
    }
    return static_cast<double>(top);
}

}  // namespace trendscope
