/*
 * Wraps XGetWindowProperty for 32-bit values, copying them into a vector and freeing Xlib's buffer
 * on every path.
 */
#include "platform/x11/XProperty.h"

namespace platform {

bool ReadCardinals(Display* dpy, Window w, Atom prop, Atom type, std::vector<long>& out, long max) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, prop, 0, max, False, type, &actual, &format, &count, &after, &data) != Success)
        return false;
    // Format-32 items arrive as longs; on any failure `out` keeps its earlier contents.
    bool ok = data && format == 32 && count > 0;
    if (ok) {
        const long* v = reinterpret_cast<const long*>(data);
        out.assign(v, v + count);
    }
    if (data) XFree(data);
    return ok;
}

}  // namespace platform
