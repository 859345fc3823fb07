#include "tests/support/TopWindows.h"

#include <X11/Xutil.h>

namespace testsupport {
namespace {

bool HasTitle(Display* dpy, Window w, const std::string& title) {
    const Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool same = false;
    if (XGetWindowProperty(dpy, w, netName, 0, 256, False, utf8, &type, &format, &count, &after, &data) ==
            Success && data)
        same = title == std::string(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return same;
}

// Top-level windows are children of the root, or under a window manager
// children of its frames: a few levels down at most.
Window FindBelow(Display* dpy, Window parentWindow, const std::string& title, int depth) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, parentWindow, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i)
        if (HasTitle(dpy, children[i], title)) found = children[i];
    for (unsigned i = 0; i < n && !found && depth > 1; ++i) found = FindBelow(dpy, children[i], title, depth - 1);
    if (children) XFree(children);
    return found;
}

}  // namespace

Window FindTopWindow(Display* dpy, const std::string& title) {
    return FindBelow(dpy, DefaultRootWindow(dpy), title, 3);
}

bool IsShown(Display* dpy, Window w) {
    XWindowAttributes a {};
    return w && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

Rect ScreenRect(Display* dpy, Window w) {
    XWindowAttributes a {};
    Window child;
    Rect r;
    if (!w || !XGetWindowAttributes(dpy, w, &a)) return r;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &r.x, &r.y, &child);
    r.width = a.width;
    r.height = a.height;
    return r;
}

}  // namespace testsupport
