/*
 * Checks that a dotted version is cut or padded to four numbers, with a part that is not a number
 * read as 0, and that the build's own version has four parts.
 */
#include "common/version/Version.h"

#include <algorithm>

#include <gmock/gmock.h>

namespace {

TEST(VersionTest, PadsCutsAndCleansToFourNumbers) {
    const struct {
        const char* dotted;
        const char* expected;
    } cases[] = {
        {"0.1.0", "0.1.0.0"}, {"1", "1.0.0.0"},     {"1.2.3.4.5", "1.2.3.4"},
        {"", "0.0.0.0"},      {"2.x.7", "2.0.7.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(version::FourPartVersion(c.dotted), c.expected) << c.dotted;
}

TEST(VersionTest, BuildVersionHasFourParts) {
    const auto text = version::FileVersion();
    // Three dots separate exactly four parts.
    EXPECT_EQ(std::count(text.begin(), text.end(), '.'), 3) << text;
}

}  // namespace
