/*
 * Opens a connection of its own, lists every client through the X-Resource extension and kills
 * each one whose resource base is not this connection's. It returns 0 when the display cannot be
 * opened or the extension is absent, and syncs before closing so the kills reach the server.
 */
#include "tests/support/KillClients.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

namespace testsupport {

int KillOtherXClients(const std::string& display) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return 0;
    int killed = 0;
    int n = 0;
    XResClient* clients = nullptr;
    // Our own connection's ids share the base of any id we allocate.
    const XID own = XAllocID(dpy);
    int ev = 0, err = 0;
    if (XResQueryExtension(dpy, &ev, &err) && XResQueryClients(dpy, &n, &clients)) {
        for (int i = 0; i < n; ++i) {
            const XID base = clients[i].resource_base;
            // A zero base is skipped, and masking our own id with a client's mask gives that
            // client's base only when the client is this connection.
            if (base == 0 || (own & ~clients[i].resource_mask) == base) continue;
            XKillClient(dpy, base);
            ++killed;
        }
        XFree(clients);
    }
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return killed;
}

}  // namespace testsupport
