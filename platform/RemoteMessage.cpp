/*
 * Opens a connection of its own to the named display (the default one when the name is empty),
 * checks that the target window exists, and sends it one client message carrying msg, wParam and
 * lParam.
 */
#include "platform/RemoteMessage.h"

#include <X11/Xlib.h>

#include "platform/ClientMessage.h"
#include "platform/x11/XConnection.h"
#include "platform/XErrors.h"

namespace platform {

bool SendRemoteMessage(WindowId target, uint32_t msg, WPARAM wParam, LPARAM lParam, const std::string& display) {
    if (!target) return false;
    InstallXErrorHandlers();
    Display* dpy = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (!dpy) return false;
    XWindowAttributes wa;
    bool ok = XGetWindowAttributes(dpy, target, &wa) != 0;
    if (ok) {
        ok = SendClientMessage(dpy, target, NoEventMask, target, XInternAtom(dpy, kMessageAtomName, False),
                               {static_cast<long>(msg), static_cast<long>(static_cast<uint32_t>(wParam)),
                                static_cast<long>(static_cast<int32_t>(lParam))});
        // XSync pushes the request out and waits for it before the connection is closed.
        XSync(dpy, False);
    }
    XCloseDisplay(dpy);
    return ok;
}

}  // namespace platform
