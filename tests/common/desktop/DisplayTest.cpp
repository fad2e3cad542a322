/*
 * Checks when DisplayAvailable reports a display, by setting QT_QPA_PLATFORM, DISPLAY and
 * WAYLAND_DISPLAY one at a time in a cleared environment and then restoring the values the caller
 * had.
 */
#include "common/desktop/Display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(DisplayAvailable, NeedsADisplayOrAChosenPlatform) {
    const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i) {
        if (const char* value = std::getenv(names[i])) saved[i] = value;
        ::unsetenv(names[i]);
    }
    EXPECT_FALSE(desktop::DisplayAvailable());
    ::setenv("DISPLAY", "", 1);
    EXPECT_FALSE(desktop::DisplayAvailable()) << "an empty DISPLAY names no display";
    // The Qt platform variable gets a platform name and the two display variables get a display
    // name.
    for (const char* name : names) {
        ::setenv(name, name[0] == 'Q' ? "offscreen" : ":0", 1);
        EXPECT_TRUE(desktop::DisplayAvailable()) << name;
        ::unsetenv(name);
    }
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) ::setenv(names[i], saved[i]->c_str(), 1);
    }
}

}  // namespace
