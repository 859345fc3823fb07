#include "platform/wayland/Dispatch.h"

#include <wayland-client.h>

namespace platform {

bool DispatchAvailable(wl_display* display) {
    bool ok = true;
    // Events already queued are handled first: reading waits until the
    // queue is empty.
    while (ok && wl_display_prepare_read(display) != 0) ok = wl_display_dispatch_pending(display) >= 0;
    if (ok) {
        wl_display_flush(display);
        // The socket is non-blocking: with nothing there this reads nothing.
        ok = wl_display_read_events(display) >= 0 && wl_display_dispatch_pending(display) >= 0;
    }
    wl_display_flush(display);
    return ok && wl_display_get_error(display) == 0;
}

}  // namespace platform
