#pragma once
// Private to the X11 back-end: the UI thread's X connection with the atoms, the
// 32-bit ARGB visual and the extensions the window layer uses. Nothing
// outside platform/ includes this header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace platform {

struct XAtoms {
    Atom wmProtocols, wmDeleteWindow, wmState, motifHints;
    Atom netSupported, netSupportingWmCheck, netActiveWindow, netWorkarea, netWmMoveresize;
    Atom netWmState, netWmStateAbove, netWmStateSkipTaskbar, netWmStateSkipPager;
    Atom netWmStateMaxVert, netWmStateMaxHorz;
    Atom netWmWindowType, typeNormal, typeUtility, typeDialog, typePopupMenu, typeTooltip;
    Atom netWmName, utf8String, netWmPid;
    Atom tavolenMessage;
};

// The client message that carries a window message from another process:
// format 32, data.l = {message, wParam, lParam}.
constexpr const char* kMessageAtomName = "_TAVOLEN_WINDOW_MESSAGE";

void InternAtoms(Display* dpy, XAtoms& atoms);

struct XConnection {
    Display* dpy = nullptr;
    int screen = 0;
    Window root = 0;
    XAtoms atoms{};
    // Depth-32 TrueColor visual for windows with per-pixel alpha; null when
    // the server has none (then layered windows fall back to depth 24).
    Visual* argbVisual = nullptr;
    Colormap argbColormap = 0;
    bool hasShm = false;
    bool hasShape = false;
    bool hasXTest = false;
    bool hasRandr = false;
};

}  // namespace platform
