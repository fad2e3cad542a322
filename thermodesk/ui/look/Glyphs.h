#pragma once
// The small pictures of the window, drawn rather than loaded: the status glyphs of the tree icons
// (32x16, of which the left 20 columns are used), the lock glyphs, the Start and Stop glyphs, the
// warning picture of the status panel and the program's icon.
// Threads: the user-interface thread.

#include <QIcon>
#include <QImage>

namespace thermodesk::look {

// Status code 0..5 (grey warning, yellow warning, red stop disc, green play, yellow play, red cross).
QImage StatusGlyph(int status);
QIcon LockIcon(bool closed);
QIcon StartIcon();
QIcon StopIcon();
QImage WarningPicture(int size);
QIcon ProgramIcon();

}  // namespace thermodesk::look
