#pragma once
// Finds the program's top-level windows by title, the way a test or a
// benchmark sees them from a connection of its own.
#include <X11/Xlib.h>
#include <string>

namespace testsupport {

// The top-level window whose _NET_WM_NAME is `title` (also inside a window
// manager's frame), 0 when there is none.
Window FindTopWindow(Display* dpy, const std::string& title);
// Whether `w` is mapped and viewable (false for 0).
bool IsShown(Display* dpy, Window w);
// Whether `w` says it is a tooltip (_NET_WM_WINDOW_TYPE_TOOLTIP).
bool IsTooltip(Display* dpy, Window w);

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};
// Where `w` is on the screen (inside a window manager's frame too).
Rect ScreenRect(Display* dpy, Window w);

}  // namespace testsupport
