#include "platform/RemoteMessage.h"

#include <X11/Xlib.h>

#include "platform/XConnection.h"
#include "platform/XErrors.h"

namespace platform {

bool SendRemoteMessage(WindowId target, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (!target) return false;
    InstallXErrorHandlers();
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    XWindowAttributes wa;
    bool ok = XGetWindowAttributes(dpy, target, &wa) != 0;
    if (ok) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = target;
        e.xclient.message_type = XInternAtom(dpy, kMessageAtomName, False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(msg);
        e.xclient.data.l[1] = static_cast<long>(static_cast<uint32_t>(wParam));
        e.xclient.data.l[2] = static_cast<long>(static_cast<int32_t>(lParam));
        ok = XSendEvent(dpy, target, False, NoEventMask, &e) != 0;
        XSync(dpy, False);
    }
    XCloseDisplay(dpy);
    return ok;
}

}  // namespace platform
