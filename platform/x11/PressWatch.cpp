/*
 * Detects pointer presses anywhere on the display through XInput 2 raw events selected on the root
 * window. The constructor records the extension opcode only for XInput 2.1 or later, Enable
 * selects or clears the raw-press mask, and IsButtonPress filters the events the owner reads.
 */
#include "platform/x11/PressWatch.h"

#include <X11/extensions/XInput2.h>

namespace platform {

PressWatch::PressWatch(Display* dpy, Window root) : dpy_(dpy), root_(root) {
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(dpy_, "XInputExtension", &opcode, &event, &error)) return;
    // 2.1 delivers raw events during grabs too.
    int major = 2, minor = 2;
    if (XIQueryVersion(dpy_, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1)) return;
    opcode_ = opcode;
}

void PressWatch::Enable(bool on) {
    if (!Available() || on == enabled_) return;
    // With on false the mask stays all zero, which deselects the raw events.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (on) XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(dpy_, root_, &mask, 1);
    XFlush(dpy_);
    enabled_ = on;
}

bool PressWatch::IsButtonPress(XEvent* event) {
    XGenericEventCookie& cookie = event->xcookie;
    if (!Available() || cookie.type != GenericEvent || cookie.extension != opcode_) return false;
    // The cookie's data is fetched for each event and freed below in every case.
    if (!XGetEventData(dpy_, &cookie)) return false;
    bool press = false;
    if (cookie.evtype == XI_RawButtonPress) {
        const int button = static_cast<XIRawEvent*>(cookie.data)->detail;
        // Only buttons 1 to 3 count, so wheel steps (4 and up) are ignored.
        press = button >= Button1 && button <= Button3;
    }
    XFreeEventData(dpy_, &cookie);
    return press;
}

}  // namespace platform
