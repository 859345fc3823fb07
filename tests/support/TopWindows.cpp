/*
 * Answers a test's questions about X windows from a connection of its own: it finds a top-level
 * window by _NET_WM_NAME through a walk of the window tree limited in depth, and tells whether a
 * window is viewable, whether it is typed as a tooltip, and where it is in root coordinates.
 * ReadProperty does the property reads for the title and type checks and returns an empty vector
 * when a property is unset or has the wrong format.
 */
#include "tests/support/TopWindows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

namespace testsupport {
namespace {

// The property's items (bytes for format 8, longs for 32), empty when unset.
template <typename Item>
std::vector<Item> ReadProperty(Display* dpy, Window w, const char* name, Atom wanted, long maxItems) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Item> items;
    // Only a format that matches the item size is accepted: 8 for one-byte items, 32 for Atom,
    // which Xlib returns as longs. count is in items, not in bytes.
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, maxItems, False, wanted, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == int(sizeof(Item) == 1 ? 8 : 32))
        items.assign(reinterpret_cast<const Item*>(data), reinterpret_cast<const Item*>(data) + count);
    if (data) XFree(data);
    return items;
}

bool HasTitle(Display* dpy, Window w, const std::string& title) {
    // An unset name, or one that is not UTF8_STRING, reads as an empty string and matches only an
    // empty title.
    const std::vector<char> name = ReadProperty<char>(dpy, w, "_NET_WM_NAME", XInternAtom(dpy, "UTF8_STRING", False), 256);
    return std::string(name.begin(), name.end()) == title;
}

// Top-level windows are children of the root, or under a window manager
// children of its frames: a few levels down at most.
Window FindBelow(Display* dpy, Window parentWindow, const std::string& title, int depth) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, parentWindow, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    // Every child at this level is checked before any recursion, so a direct child wins over a
    // deeper match.
    for (unsigned i = 0; i < n && !found; ++i)
        if (HasTitle(dpy, children[i], title)) found = children[i];
    for (unsigned i = 0; i < n && !found && depth > 1; ++i) found = FindBelow(dpy, children[i], title, depth - 1);
    if (children) XFree(children);
    return found;
}

}  // namespace

Window FindTopWindow(Display* dpy, const std::string& title) {
    // Depth 3 covers the root's children, their children (a frame's client) and one level below
    // that; a window nested deeper is not found.
    return FindBelow(dpy, DefaultRootWindow(dpy), title, 3);
}

bool IsShown(Display* dpy, Window w) {
    XWindowAttributes a {};
    // A zero window is never queried.
    return w && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

bool IsTooltip(Display* dpy, Window w) {
    const Atom tooltip = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    const std::vector<Atom> types = ReadProperty<Atom>(dpy, w, "_NET_WM_WINDOW_TYPE", XA_ATOM, 16);
    return std::find(types.begin(), types.end(), tooltip) != types.end();
}

Rect ScreenRect(Display* dpy, Window w) {
    XWindowAttributes a {};
    Window child;
    Rect r;
    if (!w || !XGetWindowAttributes(dpy, w, &a)) return r;
    // Translating the window's own origin into root coordinates gives its screen position even
    // when it is reparented into a frame; width and height are the window's own, so the frame is
    // not counted.
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &r.x, &r.y, &child);
    r.width = a.width;
    r.height = a.height;
    return r;
}

}  // namespace testsupport
