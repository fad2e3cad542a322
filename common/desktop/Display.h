#pragma once
// Whether a window can be shown at all, asked before the application object exists: Qt aborts the
// program when its platform finds no display. QT_QPA_PLATFORM set (offscreen, xcb, ...) is taken as
// the user's choice; otherwise an X11 or Wayland display must be named in the environment.
// Any thread.

#include <string>
#include <string_view>

namespace desktop {

bool DisplayAvailable();

// What a window program says instead of starting without a display: the reason, then how to run it
// without a window (`consoleUse`, e.g. "thermodesk --headless") and where its help is.
std::string NoDisplayText(std::string_view program, std::string_view consoleUse);

}  // namespace desktop
