#pragma once
// Reading 32-bit window properties (cardinals, windows, atoms, visual ids),
// which Xlib hands out as longs.
#include <X11/Xlib.h>
#include <vector>

namespace platform {

// Up to `max` values of `prop` on `w` of the given type; false when the
// property is missing, empty or not of format 32.
bool ReadCardinals(Display* dpy, Window w, Atom prop, Atom type, std::vector<long>& out, long max);

}  // namespace platform
