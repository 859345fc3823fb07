#include "tests/support/CrtcGamma.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace testsupport {

bool CrtcGamma::IsIdentity() const {
    const size_t n = red.size();
    if (n < 2) return false;
    for (size_t i = 0; i < n; ++i) {
        const uint16_t want = static_cast<uint16_t>((i * 65535 + (n - 1) / 2) / (n - 1));
        if (red[i] != want || green[i] != want || blue[i] != want) return false;
    }
    return true;
}

bool ReadCrtcGamma(Display* dpy, CrtcGamma& out, int crtcIndex) {
    bool ok = false;
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(dpy, DefaultRootWindow(dpy));
    if (res && crtcIndex < res->ncrtc) {
        XRRCrtcGamma* g = XRRGetCrtcGamma(dpy, res->crtcs[crtcIndex]);
        if (g && g->size > 0) {
            out.red.assign(g->red, g->red + g->size);
            out.green.assign(g->green, g->green + g->size);
            out.blue.assign(g->blue, g->blue + g->size);
            ok = true;
        }
        if (g) XRRFreeGamma(g);
    }
    if (res) XRRFreeScreenResources(res);
    return ok;
}

bool ReadCrtcGamma(const std::string& display, CrtcGamma& out, int crtcIndex) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return false;
    const bool ok = ReadCrtcGamma(dpy, out, crtcIndex);
    XCloseDisplay(dpy);
    return ok;
}

}  // namespace testsupport
