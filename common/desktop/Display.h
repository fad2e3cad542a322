#pragma once
// Whether a window can be shown at all, asked before the application object exists: Qt aborts the
// program when its platform finds no display. QT_QPA_PLATFORM set (offscreen, xcb, ...) is taken as
// the user's choice; otherwise an X11 or Wayland display must be named in the environment.
// Any thread.

namespace desktop {

bool DisplayAvailable();

}  // namespace desktop
