#pragma once
// What the window's logic asks of the widgets: message boxes, the shutdown progress window, the tray,
// the window's sizes and the tree's image list. Tests answer it without widgets.
// Threads: the user-interface thread.

#include <functional>
#include <string>

namespace thermodesk {

struct WindowSizes {
    int clientWidth = 0;
    int clientHeight = 0;
    int lowerAreaHeight = 0;  // the record panel and the graph under the splitter
};

class ConsoleHost {
  public:
    virtual ~ConsoleHost() = default;

    // An application-modal error box.
    virtual void ShowError(const std::string& caption, const std::string& text) = 0;
    // Faults the operator must know of (a file that cannot be written), one per line, shown without
    // stopping the window: one box that is not modal, whose text each call replaces.
    virtual void ShowWarning(const std::string& caption, const std::string& text) = 0;
    // OK (the default button) and Cancel, question icon; true on OK.
    virtual bool AskOkCancel(const std::string& caption, const std::string& text) = 0;
    // Yes and No; true on Yes.
    virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
    // End the program soon, in order (the window's close handler runs, without the question).
    virtual void RequestTermination() = 0;
    // Runs `work` (bounded, but long enough to be seen) while the shutdown progress window shows.
    virtual void WhileBusy(const std::function<void()>& work) = 0;
    virtual WindowSizes Sizes() const = 0;
    // Hide the window and its taskbar entry behind the tray icon (an ordinary minimise without a tray).
    virtual void MinimiseToTray() = 0;
    // The tree states changed: draw the tree's image list again (MainConsole::TreeIconList).
    virtual void RebuildTreeIcons() = 0;
};

}  // namespace thermodesk
