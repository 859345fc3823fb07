#pragma once
// Private to platform/: the one way this layer sends a format-32 client
// message (window-manager requests, the tray's dock request, window
// messages from another process).
#include <X11/Xlib.h>

#include <initializer_list>

namespace platform {

// The mask that makes the window manager see a request sent to the root.
constexpr long kToWindowManager = SubstructureRedirectMask | SubstructureNotifyMask;

// Sends a client message about `about` to `destination` with up to five
// data words; false when the server refused it.
bool SendClientMessage(Display* dpy, Window destination, long eventMask, Window about, Atom type,
                       std::initializer_list<long> data);

}  // namespace platform
