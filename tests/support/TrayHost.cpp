#include "tests/support/TrayHost.h"

#include <X11/Xlib.h>
#include <poll.h>

namespace testsupport {

TrayHost::TrayHost(const std::string& display) : display_(display), lock_(new std::mutex) {
    thread_ = std::thread([this] { Run(); });
    while (!ready_) std::this_thread::yield();
}

TrayHost::~TrayHost() {
    stop_ = true;
    thread_.join();
    delete lock_;
}

std::vector<unsigned long> TrayHost::Icons() {
    std::lock_guard<std::mutex> g(*lock_);
    return icons_;
}

void TrayHost::Run() {
    Display* dpy = XOpenDisplay(display_.c_str());
    if (!dpy) {
        ready_ = true;
        return;
    }
    Window root = DefaultRootWindow(dpy);
    Window strip = XCreateSimpleWindow(dpy, root, 0, 0, 220, 22, 0, 0, 0x404040);
    XSetWindowAttributes a {};
    a.override_redirect = True;
    XChangeWindowAttributes(dpy, strip, CWOverrideRedirect, &a);
    XMapRaised(dpy, strip);
    Atom selection = XInternAtom(dpy, "_NET_SYSTEM_TRAY_S0", False);
    Atom opcode = XInternAtom(dpy, "_NET_SYSTEM_TRAY_OPCODE", False);
    XSetSelectionOwner(dpy, selection, strip, CurrentTime);
    // Ok stays false when another client keeps the tray selection.
    ok_ = XGetSelectionOwner(dpy, selection) == strip;
    XEvent ann {};
    ann.xclient.type = ClientMessage;
    ann.xclient.window = root;
    ann.xclient.message_type = XInternAtom(dpy, "MANAGER", False);
    ann.xclient.format = 32;
    ann.xclient.data.l[0] = CurrentTime;
    ann.xclient.data.l[1] = static_cast<long>(selection);
    ann.xclient.data.l[2] = static_cast<long>(strip);
    XSendEvent(dpy, root, False, StructureNotifyMask, &ann);
    XSync(dpy, False);
    ready_ = true;

    int slot = 0;
    while (!stop_) {
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, 20);
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            // Only opcode 0, the dock request, is handled, and data.l[2] is the icon. slot counts
            // the icons docked so far, so the third icon goes to x = 44.
            if (ev.type == ClientMessage && ev.xclient.message_type == opcode && ev.xclient.data.l[1] == 0) {
                Window icon = static_cast<Window>(ev.xclient.data.l[2]);
                XReparentWindow(dpy, icon, strip, 22 * slot++, 0);
                XResizeWindow(dpy, icon, 22, 22);
                XMapRaised(dpy, icon);
                XSync(dpy, False);
                std::lock_guard<std::mutex> g(*lock_);
                icons_.push_back(icon);
            }
        }
    }
    XCloseDisplay(dpy);
}

}  // namespace testsupport
