#pragma once
// Finds the program's top-level windows by title, the way a test or a
// benchmark sees them from a connection of its own.
#include <X11/Xlib.h>
#include <string>

namespace testsupport {

// The top-level window whose _NET_WM_NAME is `title`, 0 when there is none.
Window FindTopWindow(Display* dpy, const std::string& title);
// Whether `w` is mapped and viewable (false for 0).
bool IsShown(Display* dpy, Window w);

}  // namespace testsupport
