#include "tests/support/TopWindows.h"

namespace testsupport {

Window FindTopWindow(Display* dpy, const std::string& title) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) return 0;
    const Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    for (unsigned i = 0; i < n && !found; ++i) {
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, children[i], netName, 0, 256, False, utf8, &type, &format, &count, &after,
                               &data) == Success && data) {
            if (title == std::string(reinterpret_cast<char*>(data), count)) found = children[i];
        }
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

bool IsShown(Display* dpy, Window w) {
    XWindowAttributes a {};
    return w && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

}  // namespace testsupport
