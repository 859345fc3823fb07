/*
 * Implements one top-level X window for the WindowBase layer. Create builds it with the 32-bit
 * ARGB visual when the style is layered and the connection has one, sets the ICCCM and EWMH
 * properties, and registers it with X11WindowSystem. That class then routes configure, map,
 * window-manager state and expose events back through the On* methods. Geometry and state written
 * by those handlers are guarded by stateLock_, and configure events older than the last move or
 * resize request are dropped by serial. Painting goes through a back buffer sized to the client
 * area; Present puts it to the window and, for a layered window without a compositor, first cuts
 * an XShape mask from its alpha.
 */
#include "platform/x11/X11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/x11/ClientMessage.h"
#include "platform/Region.h"
#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/XConnection.h"

namespace platform {

namespace {

// _NET_WM_MOVERESIZE directions for the sizing hit-test codes and the caption.
int MoveResizeDirection(LRESULT ht) {
    // Maps the hit-test codes onto the 0 to 8 direction values sent in _NET_WM_MOVERESIZE.
    // StartMoveResize treats -1 as a code that neither sizes nor moves, and 8, the caption, as the
    // only one it can also move by hand.
    switch (ht) {
        case HTTOPLEFT: return 0;
        case HTTOP: return 1;
        case HTTOPRIGHT: return 2;
        case HTRIGHT: return 3;
        case HTBOTTOMRIGHT: return 4;
        case HTBOTTOM: return 5;
        case HTBOTTOMLEFT: return 6;
        case HTLEFT: return 7;
        case HTCAPTION: return 8;
        default: return -1;
    }
}

// The threshold handed to AlphaRegion: 128 is half of a full 255 alpha, which is the at-least-half
// rule in UpdateAlphaShape.
constexpr uint32_t kShapeMinAlpha = 128;

// XRectangle holds 16-bit signed positions and 16-bit unsigned sizes, so the casts narrow each
// field to those ranges.
std::vector<XRectangle> ToXRects(const std::vector<Rect>& rects) {
    std::vector<XRectangle> out;
    out.reserve(rects.size());
    for (const Rect& r : rects)
        out.push_back({static_cast<short>(r.left), static_cast<short>(r.top), static_cast<unsigned short>(r.Width()),
                       static_cast<unsigned short>(r.Height())});
    return out;
}

// op decides whether the rectangles replace the current shape (ShapeSet) or cut it down
// (ShapeIntersect). Offset 0,0 means window coordinates, and Unsorted promises the server no
// order, so the rectangles may come in any order.
void SetShape(Display* dpy, Window w, int kind, const std::vector<Rect>& rects, int op) {
    std::vector<XRectangle> xr = ToXRects(rects);
    XShapeCombineRectangles(dpy, w, kind, 0, 0, xr.data(), static_cast<int>(xr.size()), op, Unsorted);
}


}  // namespace

X11Window::X11Window(X11WindowSystem& ws, IMessageHandler* handler) : WindowBase(ws, handler), xws_(ws) {}

// Destroy returns at once when the window was never created or is already gone, so destruction
// after an explicit Destroy is harmless.
X11Window::~X11Window() { Destroy(); }

// Fails when this object already has a window or the window system has no connection. style_ and
// owner_ are stored first because ApplyNetState, ShowWindow and Maximize all read style_.
bool X11Window::Create(const std::string& title, const WindowStyle& style, const Rect& rect, WindowId owner) {
    if (id_ || !ws_.Ok()) return false;
    XConnection& c = xws_.Conn();
    Display* dpy = c.dpy;
    style_ = style;
    owner_ = owner;
    XSetWindowAttributes attrs{};
    unsigned long mask = CWEventMask | CWOverrideRedirect;
    Visual* visual = DefaultVisual(dpy, c.screen);
    int depth = DefaultDepth(dpy, c.screen);
    // The ARGB visual differs from the root's, so X requires the window to get its own colormap
    // and an explicit border pixel, or XCreateWindow fails with BadMatch. A zero background pixel
    // starts the window fully transparent.
    if (style.layered && c.argbVisual) {
        visual = c.argbVisual;
        depth = 32;
        attrs.colormap = c.argbColormap;
        attrs.background_pixel = 0;
        attrs.border_pixel = 0;
        mask |= CWColormap | CWBackPixel | CWBorderPixel;
    } else {
        // No background: the server keeps the old pixels until we present.
        attrs.background_pixmap = None;
        mask |= CWBackPixmap;
    }
    // With override-redirect the window manager never manages the window; ShowWindow, Maximize and
    // StartMoveResize then take their unmanaged paths.
    attrs.override_redirect = style.overrideRedirect ? True : False;
    attrs.event_mask = ExposureMask | StructureNotifyMask | PropertyChangeMask | FocusChangeMask | EnterWindowMask |
                       LeaveWindowMask | PointerMotionMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask |
                       KeyReleaseMask;
    // X refuses windows with a zero width or height, so an empty rect becomes 1x1. The size hints
    // below use the clamped size too.
    int w = std::max(1, rect.Width());
    int h = std::max(1, rect.Height());
    Window win = XCreateWindow(dpy, c.root, rect.left, rect.top, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                               depth, InputOutput, visual, mask, &attrs);
    if (!win) return false;
    id_ = win;
    const XAtoms& a = c.atoms;

    // With WM_DELETE_WINDOW listed, the window manager asks by client message before closing;
    // OnClientMessage in X11WindowSystem turns that into WM_CLOSE.
    Atom protocols[] = {a.wmDeleteWindow};
    XSetWMProtocols(dpy, win, protocols, 1);
    XClassHint cls{const_cast<char*>("tavolen"), const_cast<char*>("Tavolen")};
    XSetClassHint(dpy, win, &cls);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(dpy, win, &hints);
    XSizeHints size{};
    // The user-set and program-set flags together ask the window manager to honour the given
    // position and size instead of placing the window itself.
    size.flags = USPosition | PPosition | USSize | PSize;
    size.x = rect.left;
    size.y = rect.top;
    size.width = w;
    size.height = h;
    XSetWMNormalHints(dpy, win, &size);
    // Frameless: decorations off through the Motif hints.
    long motif[5] = {2, 0, 0, 0, 0};
    XChangeProperty(dpy, win, a.motifHints, a.motifHints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(motif), 5);
    const Atom types[] = {a.typeNormal, a.typeUtility, a.typeDialog, a.typePopupMenu, a.typeTooltip};
    // The WindowStyle kind is used as an index, so this array must list the types in that enum's
    // order.
    Atom type = types[static_cast<int>(style.kind)];
    XChangeProperty(dpy, win, a.netWmWindowType, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    // _NET_WM_PID is a 32-bit CARDINAL, and Xlib passes format-32 data as an array of long, hence
    // the long.
    long pid = getpid();
    XChangeProperty(dpy, win, a.netWmPid, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    if (owner) XSetTransientForHint(dpy, win, owner);
    // topmost_ must be set before ApplyNetState, which writes the initial _NET_WM_STATE from it
    // while the window is still unmapped.
    topmost_ = style.topmost;
    ApplyNetState();
    SetTitle(title);
    gc_ = XCreateGC(dpy, win, 0, nullptr);
    InitRect(rect);
    // A layered window shows nothing until its first present.
    if (style.layered && c.hasShape && !xws_.Has(Capability::Compositor)) {
        alphaShapeActive_ = true;
        ApplyShape();
    }
    // From here the window system routes this id's events to this object. Create's result is
    // whatever SendCreate reports.
    xws_.Register(this);
    return SendCreate();
}

void X11Window::Destroy() {
    // destroying_ makes a nested call during teardown return at once, while id_ is still set.
    if (!id_ || destroying_) return;
    destroying_ = true;
    EndMessages();
    // Unregistering first also clears the capture, a hand-made drag and the remembered click for
    // this id, so no later event reaches this object through them.
    xws_.Unregister(this);
    buffer_.reset();
    Display* dpy = xws_.Conn().dpy;
    if (gc_) XFreeGC(dpy, static_cast<GC>(gc_));
    gc_ = nullptr;
    XDestroyWindow(dpy, id_);
    // The flush sends the destroy request now, since no later request on this window will push it
    // out.
    XFlush(dpy);
    Forget();
    destroying_ = false;
}

// A managed window hands moving and sizing to the window manager, armed until the pointer passes
// the drag slop. An unmanaged one can only be moved by hand, and only from the caption (direction
// 8), so sizing codes do nothing there.
void X11Window::StartMoveResize(LRESULT ht, Point at) {
    int dir = MoveResizeDirection(ht);
    if (dir < 0) return;
    if (!style_.overrideRedirect && ws_.HasWindowManager()) {
        xws_.ArmWindowManagerMove(this, at, dir);
    } else if (dir == 8) {
        xws_.BeginManualMove(this, at);
    }
}

// ---- Visibility and placement ------------------------------------------

void X11Window::SetTitle(const std::string& title) {
    if (!id_) return;
    XConnection& c = xws_.Conn();
    // Sets the ICCCM name properties and the EWMH _NET_WM_NAME in UTF8_STRING, so window managers
    // reading either one show the same title.
    Xutf8SetWMProperties(c.dpy, id_, title.c_str(), title.c_str(), nullptr, 0, nullptr, nullptr, nullptr);
    XChangeProperty(c.dpy, id_, c.atoms.netWmName, c.atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
}

// Rewrites the whole _NET_WM_STATE list. An empty list still replaces the property. The property
// is what a window manager reads when the window is mapped; changes to a mapped window go through
// SendNetState.
void X11Window::ApplyNetState() {
    XConnection& c = xws_.Conn();
    const XAtoms& a = c.atoms;
    std::vector<Atom> states;
    if (topmost_) states.push_back(a.netWmStateAbove);
    if (style_.skipTaskbar) {
        states.push_back(a.netWmStateSkipTaskbar);
        states.push_back(a.netWmStateSkipPager);
    }
    XChangeProperty(c.dpy, id_, a.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));
}

// The EWMH change request sent to the root: action 1 adds the states and 0 removes them. The
// fourth field, 1, marks a normal application as the source.
void X11Window::SendNetState(bool add, unsigned long atom1, unsigned long atom2) {
    XConnection& c = xws_.Conn();
    SendClientMessage(c.dpy, c.root, kToWindowManager, id_, c.atoms.netWmState,
                      {add ? 1 : 0, static_cast<long>(atom1), static_cast<long>(atom2), 1, 0});
}

bool X11Window::ShowWindow(int cmd) {
    if (!id_) return false;
    Display* dpy = xws_.Conn().dpy;
    // ShowWindow's result is the visibility from before this call, on every path.
    const auto [wasVisible, wasIconic] = RecordShow(cmd);
    bool managed = !style_.overrideRedirect && ws_.HasWindowManager();
    switch (cmd) {
        case SW_HIDE:
            if (!wasVisible) return false;
            // Under a window manager, XWithdrawWindow makes the hide a withdrawal rather than an
            // unmap the manager could take for an iconify.
            if (managed)
                XWithdrawWindow(dpy, id_, xws_.Conn().screen);
            else
                XUnmapWindow(dpy, id_);
            XFlush(dpy);
            CancelHover();
            DeliverFromAnyThread(WM_SHOWWINDOW, 0, 0);
            WakeUiThread();
            return wasVisible;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            // Without a window manager there is no iconic state, so minimizing only unmaps.
            // WM_SIZE is delivered right away instead of waiting for a state change.
            if (managed) XIconifyWindow(dpy, id_, xws_.Conn().screen);
            else XUnmapWindow(dpy, id_);
            XFlush(dpy);
            DeliverFromAnyThread(WM_SIZE, SIZE_MINIMIZED, 0);
            return wasVisible;
        default: break;
    }
    if (cmd == SW_SHOWMAXIMIZED) Maximize(true);
    // SW_RESTORE leaves the maximized state only when the window was not minimized, so restoring a
    // minimized window brings it back maximized.
    if (cmd == SW_RESTORE && IsZoomed() && !wasIconic) Maximize(false);
    // The window is mapped only when hidden or iconic, and mapping an iconic window is how X
    // de-iconifies it. Invalidate schedules a full paint for the newly shown contents.
    if (!wasVisible || wasIconic) {
        XMapWindow(dpy, id_);
        if (topmost_ || style_.overrideRedirect) XRaiseWindow(dpy, id_);
        Invalidate();
        if (!wasVisible) DeliverFromAnyThread(WM_SHOWWINDOW, 1, 0);
    }
    // Override-redirect windows and the no-activate commands never take the focus here.
    bool activate = cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && !style_.overrideRedirect;
    if (activate && !managed) {
        // Without a window manager nobody else gives the focus.
        XSync(dpy, False);
        XSetInputFocus(dpy, id_, RevertToPointerRoot, CurrentTime);
    }
    XFlush(dpy);
    WakeUiThread();
    return wasVisible;
}

// An unmanaged window is zoomed by resizing it locally. A managed one sends the EWMH maximize
// request and records zoomed_ at once; the window manager's own _NET_WM_STATE change later arrives
// through OnWmState.
void X11Window::Maximize(bool on) {
    bool managed = !style_.overrideRedirect && ws_.HasWindowManager();
    if (!managed) {
        ZoomByHand(on);
        return;
    }
    const XAtoms& a = xws_.Conn().atoms;
    SendNetState(on, a.netWmStateMaxVert, a.netWmStateMaxHorz);
    std::lock_guard<std::mutex> g(stateLock_);
    zoomed_ = on;
}

// Place fills old and now with the window rectangle before and after the call. A resize request is
// sent only when the size really changes.
bool X11Window::SetWindowPos(int insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    if (!id_) return false;
    Display* dpy = xws_.Conn().dpy;
    Rect old, now;
    Place(insertAfter, x, y, cx, cy, flags, old, now);
    bool move = !(flags & SWP_NOMOVE);
    bool size = !(flags & SWP_NOSIZE) && (now.Width() != old.Width() || now.Height() != old.Height());
    if (move && size)
        XMoveResizeWindow(dpy, id_, now.left, now.top, static_cast<unsigned>(now.Width()), static_cast<unsigned>(now.Height()));
    else if (move)
        XMoveWindow(dpy, id_, now.left, now.top);
    else if (size)
        XResizeWindow(dpy, id_, static_cast<unsigned>(now.Width()), static_cast<unsigned>(now.Height()));
    if (move || size) {
        std::lock_guard<std::mutex> g(stateLock_);
        // NextRequest minus one is the serial of the request just queued. OnConfigured drops
        // configure events older than it, so a stale size from the server cannot undo this
        // placement.
        lastGeometrySerial_ = NextRequest(dpy) - 1;
    }
    if (!(flags & SWP_NOZORDER)) {
        // A topmost change rewrites the property for the next map and, when the window is shown,
        // also asks the window manager. HWND_NOTOPMOST leaves the stacking order alone,
        // HWND_BOTTOM lowers, and every other value raises.
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            ApplyNetState();
            if (IsVisible()) SendNetState(insertAfter == HWND_TOPMOST, xws_.Conn().atoms.netWmStateAbove);
        }
        if (insertAfter == HWND_BOTTOM) XLowerWindow(dpy, id_);
        else if (insertAfter != HWND_NOTOPMOST) XRaiseWindow(dpy, id_);
    }
    XFlush(dpy);
    AfterPlacement(old, now, flags);
    return true;
}

void X11Window::SetFocus() {
    if (id_) ws_.SetForegroundWindow(id_);
}

void X11Window::OnConfigured(const Rect& rect, unsigned long serial) {
    Rect old;
    {
        std::lock_guard<std::mutex> g(stateLock_);
        // For example, with move requests at serials 40 and 55, the configure answering 40 carries
        // serial 40, which is below 55, so it is dropped; the event for 55 follows.
        if (serial < lastGeometrySerial_) return;
        old = windowRect_;
        windowRect_ = rect;
    }
    // GeometryChanged runs outside the lock, so code it reaches can take stateLock_ again without
    // deadlocking on the non-recursive mutex.
    GeometryChanged(old, rect);
}

void X11Window::OnMapped(bool mapped) {
    bool sizeMinimized = false;
    {
        std::lock_guard<std::mutex> g(stateLock_);
        // A map clears iconic. An unmap only counts as iconify when the window is meant to be
        // shown; WM_SIZE is sent after the lock is released.
        if (mapped) {
            iconic_ = false;
        } else if (visible_ && !iconic_) {
            // Unmapped by the window manager while shown: iconified.
            iconic_ = true;
            sizeMinimized = true;
        }
    }
    if (mapped) Invalidate();
    if (sizeMinimized) SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
}

void X11Window::OnWmState(bool iconic, bool zoomed) {
    std::lock_guard<std::mutex> g(stateLock_);
    // iconic_ changes only while the window is meant to be shown, so WM_STATE updates that follow
    // a hide do not mark a hidden window iconic.
    if (visible_) iconic_ = iconic;
    zoomed_ = zoomed;
}

// ---- Painting ----------------------------------------------------------------

PixelBuffer& X11Window::BackBuffer() {
    // The buffer follows the client size: any change replaces it and marks it invalid, so
    // OnExposed invalidates instead of putting stale pixels until the next Present.
    Rect c = GetClientRect();
    if (!buffer_ || buffer_->Width() != c.Width() || buffer_->Height() != c.Height()) {
        // The old buffer is freed before the new one is made, so the two never exist at the same
        // time.
        buffer_.reset();
        buffer_ = std::make_unique<X11PixelBuffer>(xws_.Conn(), style_.layered, c.Width(), c.Height());
        bufferValid_ = false;
    }
    return *buffer_;
}

void X11Window::Present(const Rect& rect) {
    if (!id_ || !buffer_ || !buffer_->Ok()) return;
    XConnection& c = xws_.Conn();
    // When a compositor has appeared since the last present, the alpha mask is dropped: the
    // compositor blends the alpha itself, and the shape goes back to the region alone.
    if (style_.layered && c.hasShape) {
        bool compositor = xws_.Has(Capability::Compositor);
        if (!compositor) {
            UpdateAlphaShape();
        } else if (alphaShapeActive_) {
            alphaShapeActive_ = false;
            alphaShape_.clear();
            ApplyShape();
        }
    }
    buffer_->Put(id_, gc_, rect, ScreenAlpha());
    bufferValid_ = true;
}

// A shape cut from the alpha channel means nothing blends our pixels.
X11PixelBuffer::Alpha X11Window::ScreenAlpha() const {
    return alphaShapeActive_ ? X11PixelBuffer::Alpha::Ignored : X11PixelBuffer::Alpha::Blended;
}

void X11Window::UpdateAlphaShape() {
    // Without a compositor a pixel is shown or cut: shown when at least half
    // covered, so faint shadows and soft edges never turn into a dark rim.
    std::vector<Rect> shape =
        AlphaRegion(buffer_->Data(), buffer_->Width(), buffer_->Height(), buffer_->Stride(), kShapeMinAlpha);
    // An unchanged mask sends nothing, so an animation whose outline stays put is not reshaped on
    // every frame.
    if (alphaShapeActive_ && shape == alphaShape_) return;
    alphaShape_ = std::move(shape);
    alphaShapeActive_ = true;
    ApplyShape();
}

void X11Window::ApplyShape() {
    XConnection& c = xws_.Conn();
    if (!c.hasShape) return;
    // The alpha mask is set first and then intersected with the region, so a pixel shows only
    // where both allow. With neither, a None mask removes the bounding shape.
    if (alphaShapeActive_) {
        SetShape(c.dpy, id_, ShapeBounding, alphaShape_, ShapeSet);
        if (!region_.empty()) SetShape(c.dpy, id_, ShapeBounding, region_, ShapeIntersect);
    } else if (!region_.empty()) {
        SetShape(c.dpy, id_, ShapeBounding, region_, ShapeSet);
    } else {
        XShapeCombineMask(c.dpy, id_, ShapeBounding, 0, 0, None, ShapeSet);
    }
}

void X11Window::OnExposed(const Rect& rect) {
    Rect c = GetClientRect();
    // An expose is served from the last presented buffer while it still fits the client size;
    // otherwise the area is invalidated and painted in the next paint pass.
    if (bufferValid_ && buffer_ && buffer_->Width() == c.Width() && buffer_->Height() == c.Height())
        buffer_->Put(id_, gc_, rect, ScreenAlpha());
    else
        Invalidate(&rect);
}

void X11Window::SetRegion(const std::vector<Rect>& rects) {
    // An unchanged region does nothing. The flush sends the new shape at once, since no later
    // request may follow to push it out.
    if (!id_ || rects == region_) return;
    region_ = rects;
    ApplyShape();
    XFlush(xws_.Conn().dpy);
}

void X11Window::SetCursor(CursorKind kind) {
    // cursor_ starts at -1, so the first call always defines the cursor.
    if (!id_ || cursor_ == static_cast<int>(kind)) return;
    cursor_ = static_cast<int>(kind);
    XDefineCursor(xws_.Conn().dpy, id_, xws_.CursorFor(kind));
}

// ---- Capture -------------------------------------------

void X11Window::SetCapture() {
    // Capture is a pointer grab held by the window system, which sends WM_CAPTURECHANGED to the
    // window that held it before.
    if (id_) xws_.SetCaptureWindow(id_);
}

void X11Window::ReleaseCapture() { xws_.SetCaptureWindow(0); }

}  // namespace platform
