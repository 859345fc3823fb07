#pragma once
// Button presses anywhere on the display, in any program and on the desktop,
// for as long as the program asks: XInput 2 raw button events selected on the
// root window. They reach us without a grab and even while another client
// grabs the pointer, so a pop-up can close on a click elsewhere with or
// without a window manager. Nothing is selected at rest.
#include <X11/Xlib.h>

namespace platform {

class PressWatch {
public:
    PressWatch(Display* dpy, Window root);
    PressWatch(const PressWatch&) = delete;
    PressWatch& operator=(const PressWatch&) = delete;

    // False when the server has no XInput 2.
    bool Available() const { return opcode_ >= 0; }
    void Enable(bool on);
    bool Enabled() const { return enabled_; }
    // Whether `event` is a raw press of a pointer button (1 to 3: the wheel
    // is no click).
    bool IsButtonPress(XEvent* event);

private:
    Display* dpy_;
    Window root_;
    int opcode_ = -1;
    bool enabled_ = false;
};

}  // namespace platform
