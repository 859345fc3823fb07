/*
 * Reads the gamma ramps a display's CRTCs have loaded, over an X connection that a reader object
 * holds open. IsIdentity checks whether a ramp is the straight line from 0 to 65535.
 */
#include "tests/support/CrtcGamma.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace testsupport {

bool CrtcGamma::IsIdentity() const {
    const size_t n = red.size();
    if (n < 2) return false;
    for (size_t i = 0; i < n; ++i) {
        // Each entry is i/(n-1) of 65535, rounded to nearest. For n = 256, entry 1 is (65535 +
        // 127) / 255 = 257.
        const uint16_t want = static_cast<uint16_t>((i * 65535 + (n - 1) / 2) / (n - 1));
        if (red[i] != want || green[i] != want || blue[i] != want) return false;
    }
    return true;
}

CrtcGammaReader::CrtcGammaReader(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {}

CrtcGammaReader::~CrtcGammaReader() {
    if (dpy_) XCloseDisplay(dpy_);
}

int CrtcGammaReader::Screens() const { return dpy_ ? ScreenCount(dpy_) : 0; }

bool CrtcGammaReader::Read(CrtcGamma& out, int crtcIndex, int screen) {
    // With no connection, Screens() is 0, so every screen is out of range.
    if (!dpy_ || screen < 0 || screen >= Screens()) return false;
    bool ok = false;
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(dpy_, RootWindow(dpy_, screen));
    if (res && crtcIndex < res->ncrtc) {
        XRRCrtcGamma* g = XRRGetCrtcGamma(dpy_, res->crtcs[crtcIndex]);
        if (g && g->size > 0) {
            out.red.assign(g->red, g->red + g->size);
            out.green.assign(g->green, g->green + g->size);
            out.blue.assign(g->blue, g->blue + g->size);
            ok = true;
        }
        // The gamma data and the screen resources are both freed on every path.
        if (g) XRRFreeGamma(g);
    }
    if (res) XRRFreeScreenResources(res);
    return ok;
}

// The connection exists only for this one read.
bool ReadCrtcGamma(const std::string& display, CrtcGamma& out, int crtcIndex, int screen) {
    CrtcGammaReader reader(display);
    return reader.Read(out, crtcIndex, screen);
}

}  // namespace testsupport
