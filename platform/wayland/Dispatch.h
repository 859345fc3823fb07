#pragma once
// Handling what a compositor sent, from a UI loop that watches the
// connection's descriptor.
struct wl_display;

namespace platform {

// Reads what has arrived without blocking, runs the listeners and flushes
// what they sent. False once the connection is lost.
bool DispatchAvailable(wl_display* display);

}  // namespace platform
