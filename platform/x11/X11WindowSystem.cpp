/*
 * Owns an X connection and turns its events into the Windows-style messages the window layer uses.
 * The constructor opens the display, interns the atoms, looks for the ARGB visual and the SHM,
 * SHAPE and RandR extensions, and hooks the connection's descriptor and a before-wait callback
 * into the event loop. Events are read in batches and dispatched by type to handlers that look the
 * registered X11Window up by id and send it messages; BeforeWait reads events and then paints the
 * invalid windows. Pointer capture, a hand-made window drag, a window-manager move waiting for the
 * drag slop and the last click are shared state here, cleared when their window unregisters.
 */
#include "platform/x11/X11WindowSystem.h"

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/x11/ClientMessage.h"
#include "platform/x11/KeyMap.h"
#include "platform/x11/PressWatch.h"
#include "platform/x11/X11Window.h"
#include "platform/x11/XConnection.h"
#include "platform/x11/XErrors.h"
#include "platform/x11/XProperty.h"

namespace platform {

namespace {

// Windows reports a double click for a second press within this time and
// this distance (SM_CXDOUBLECLK / 2) of the first.
constexpr unsigned long kDoubleClickMs = 500;
// With a slop of 2, a second press 2 pixels right of the first still makes a double click and 3
// pixels does not, since OnButton tests with <=.
constexpr int kDoubleClickSlop = 2;
// How far the pointer must travel with the button down before a press on a
// caption becomes a move: a tap or a shaky click stays a click.
constexpr int kDragSlop = 4;

// Only the three buttons, Shift and Control map to MK_ flags; every other modifier is dropped.
WPARAM KeyStateFromX(unsigned state) {
    WPARAM k = 0;
    if (state & Button1Mask) k |= MK_LBUTTON;
    if (state & Button2Mask) k |= MK_MBUTTON;
    if (state & Button3Mask) k |= MK_RBUTTON;
    if (state & ShiftMask) k |= MK_SHIFT;
    if (state & ControlMask) k |= MK_CONTROL;
    return k;
}

// Any other button gives 0, so wheel buttons leave the key state unchanged.
WPARAM ButtonBit(unsigned button) {
    switch (button) {
        case Button1: return MK_LBUTTON;
        case Button2: return MK_MBUTTON;
        case Button3: return MK_RBUTTON;
        default: return 0;
    }
}

// Client messages for press, release and double click of buttons 1 to 3.
struct ButtonMessages {
    uint32_t down, up, dbl;
};
// Indexed by the button number minus Button1, so only buttons 1 to 3 may reach it; OnButton
// returns early for any other.
constexpr ButtonMessages kButtonMessages[] = {
    {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
    {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
    {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
};

}  // namespace

// All names go in one XInternAtoms round trip instead of one per atom. False for only_if_exists
// creates any atom that does not exist yet.
void InternAtoms(Display* dpy, XAtoms& a) {
    struct Name {
        Atom* atom;
        const char* name;
    };
    const Name names[] = {
        {&a.wmProtocols, "WM_PROTOCOLS"},
        {&a.wmDeleteWindow, "WM_DELETE_WINDOW"},
        {&a.wmState, "WM_STATE"},
        {&a.motifHints, "_MOTIF_WM_HINTS"},
        {&a.netSupported, "_NET_SUPPORTED"},
        {&a.netSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
        {&a.netActiveWindow, "_NET_ACTIVE_WINDOW"},
        {&a.netWorkarea, "_NET_WORKAREA"},
        {&a.netWmMoveresize, "_NET_WM_MOVERESIZE"},
        {&a.netWmState, "_NET_WM_STATE"},
        {&a.netWmStateAbove, "_NET_WM_STATE_ABOVE"},
        {&a.netWmStateSkipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
        {&a.netWmStateSkipPager, "_NET_WM_STATE_SKIP_PAGER"},
        {&a.netWmStateMaxVert, "_NET_WM_STATE_MAXIMIZED_VERT"},
        {&a.netWmStateMaxHorz, "_NET_WM_STATE_MAXIMIZED_HORZ"},
        {&a.netWmWindowType, "_NET_WM_WINDOW_TYPE"},
        {&a.typeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
        {&a.typeUtility, "_NET_WM_WINDOW_TYPE_UTILITY"},
        {&a.typeDialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
        {&a.typePopupMenu, "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
        {&a.typeTooltip, "_NET_WM_WINDOW_TYPE_TOOLTIP"},
        {&a.netWmName, "_NET_WM_NAME"},
        {&a.utf8String, "UTF8_STRING"},
        {&a.netWmPid, "_NET_WM_PID"},
        {&a.tavolenMessage, kMessageAtomName},
    };
    // names, raw and atoms share indices, so each result is written back to the field its entry
    // points at.
    constexpr int n = sizeof names / sizeof names[0];
    char* raw[n];
    Atom atoms[n];
    for (int i = 0; i < n; ++i) raw[i] = const_cast<char*>(names[i].name);
    XInternAtoms(dpy, raw, n, False, atoms);
    for (int i = 0; i < n; ++i) *names[i].atom = atoms[i];
}

X11WindowSystem::X11WindowSystem(EventLoop& loop) : loop_(loop) {
    InstallXErrorHandlers();
    // A null name opens $DISPLAY. On failure conn_ stays null and no loop hooks are installed, so
    // the methods that can run without a connection check conn_.
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return;
    conn_ = std::make_unique<XConnection>();
    XConnection& c = *conn_;
    c.dpy = dpy;
    c.screen = DefaultScreen(dpy);
    c.root = RootWindow(dpy, c.screen);
    InternAtoms(dpy, c.atoms);
    XVisualInfo vi{};
    // Layered windows need a 32-bit TrueColor visual for per-pixel alpha; its colormap is made
    // once here and freed in the destructor.
    if (XMatchVisualInfo(dpy, c.screen, 32, TrueColor, &vi)) {
        c.argbVisual = vi.visual;
        c.argbColormap = XCreateColormap(dpy, c.root, vi.visual, AllocNone);
    }
    // Setting TAVOLEN_NO_SHM to any value turns the MIT-SHM path off.
    c.hasShm = XShmQueryExtension(dpy) && !std::getenv("TAVOLEN_NO_SHM");
    int shapeEvent = 0, shapeError = 0;
    c.hasShape = XShapeQueryExtension(dpy, &shapeEvent, &shapeError);
    // Asked with the core request: libXrandr would keep a record it never frees.
    int randrOpcode = 0, randrEvent = 0, randrError = 0;
    c.hasRandr = XQueryExtension(dpy, RANDR_NAME, &randrOpcode, &randrEvent, &randrError);
    // Held keys repeat as presses only, the way WM_KEYDOWN repeats.
    XkbSetDetectableAutoRepeat(dpy, True, nullptr);
    pressWatch_ = std::make_unique<PressWatch>(dpy, c.root);
    // A readable socket runs ReadEvents; BeforeWait also reads whatever already sits in Xlib's own
    // queue, which the descriptor does not show.
    loop_.WatchFd(ConnectionNumber(dpy), [this] { ReadEvents(); });
    loop_.SetBeforeWait([this] { BeforeWait(); });
}

// The loop hooks go first so no callback reaches a closing connection; cursors and the colormap
// are freed while the display is still open.
X11WindowSystem::~X11WindowSystem() {
    if (!conn_) return;
    loop_.UnwatchFd(ConnectionNumber(conn_->dpy));
    loop_.SetBeforeWait(nullptr);
    pressWatch_.reset();
    for (auto& [kind, cursor] : cursors_) XFreeCursor(conn_->dpy, cursor);
    if (conn_->argbColormap) XFreeColormap(conn_->dpy, conn_->argbColormap);
    XCloseDisplay(conn_->dpy);
}

// Keyed by X window id. Find returns null for ids of other clients and of unregistered windows,
// and every handler treats null as not ours.
void X11WindowSystem::Register(X11Window* w) { windows_[w->Id()] = w; }

// Clears each piece of shared pointer state that names this id, so no later event reaches a freed
// X11Window through it.
void X11WindowSystem::Unregister(X11Window* w) {
    windows_.erase(w->Id());
    if (capture_ == w->Id()) SetCaptureWindow(0);
    if (drag_.window == w->Id()) drag_ = {};
    if (lastClick_.window == w->Id()) lastClick_ = {};
}

X11Window* X11WindowSystem::Find(WindowId w) const {
    auto it = windows_.find(w);
    return it == windows_.end() ? nullptr : it->second;
}

NativeWindow* X11WindowSystem::FindWindow(WindowId w) const { return Find(w); }

std::unique_ptr<NativeWindow> X11WindowSystem::NewWindow(IMessageHandler* handler) {
    return std::make_unique<X11Window>(*this, handler);
}

bool X11WindowSystem::Has(Capability c) const {
    switch (c) {
        case Capability::AbsolutePositions:
        case Capability::GlobalPointer: return conn_ != nullptr;
        case Capability::OutsidePresses: return pressWatch_ != nullptr;
        case Capability::Compositor: return HasCompositor();
    }
    return false;
}

void X11WindowSystem::Sync() {
    if (conn_) XSync(conn_->dpy, False);
}

// Off the loop thread, an empty posted task wakes the loop so its before-wait pass reads events
// and flushes again.
void X11WindowSystem::WakeUiThread() {
    if (!loop_.IsLoopThread()) loop_.Post({});
}

// ---- Screen questions -------------------------------------------------

Size X11WindowSystem::ScreenSize() const {
    if (!conn_) return {};
    return {DisplayWidth(conn_->dpy, conn_->screen), DisplayHeight(conn_->dpy, conn_->screen)};
}

// With a primary output set, only that one is looked at; with none (0), the first output that
// returns info is taken. A disconnected output or one without a CRTC leaves the whole screen as
// the answer.
Rect X11WindowSystem::PrimaryMonitor() const {
    Size s = ScreenSize();
    Rect whole{0, 0, s.cx, s.cy};
    if (!conn_ || !conn_->hasRandr) return whole;
    Display* dpy = conn_->dpy;
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(dpy, conn_->root);
    if (!res) return whole;
    Rect out = whole;
    RROutput primary = XRRGetOutputPrimary(dpy, conn_->root);
    for (int i = 0; i < res->noutput; ++i) {
        if (primary && res->outputs[i] != primary) continue;
        XRROutputInfo* oi = XRRGetOutputInfo(dpy, res, res->outputs[i]);
        if (!oi) continue;
        if (oi->crtc && oi->connection == RR_Connected) {
            if (XRRCrtcInfo* ci = XRRGetCrtcInfo(dpy, res, oi->crtc)) {
                // For example, a CRTC at 1920,0 of 2560x1440 gives {1920, 0, 4480, 1440}.
                if (ci->width > 0 && ci->height > 0)
                    out = {ci->x, ci->y, ci->x + static_cast<int>(ci->width), ci->y + static_cast<int>(ci->height)};
                XRRFreeCrtcInfo(ci);
            }
        }
        XRRFreeOutputInfo(oi);
        break;
    }
    XRRFreeScreenResources(res);
    return out;
}

// _NET_WORKAREA holds x, y, width and height for each desktop; the first four values are clipped
// to the primary monitor, and an empty overlap falls back to the monitor. For example,
// 0,0,3840,1050 against a 1920x1080 monitor gives {0, 0, 1920, 1050}.
Rect X11WindowSystem::WorkArea() const {
    Rect monitor = PrimaryMonitor();
    if (!conn_) return monitor;
    std::vector<long> v;
    if (!ReadCardinals(conn_->dpy, conn_->root, conn_->atoms.netWorkarea, XA_CARDINAL, v, 4) || v.size() < 4)
        return monitor;
    Rect area{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[0] + v[2]), static_cast<int>(v[1] + v[3])};
    Rect r = Intersect(area, monitor);
    return r.IsEmpty() ? monitor : r;
}

Point X11WindowSystem::GetCursorPos() const {
    if (!conn_) return {};
    Window rootRet = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(conn_->dpy, conn_->root, &rootRet, &child, &rx, &ry, &wx, &wy, &mask);
    // XQueryPointer is a round trip and can leave events in Xlib's queue, so a call from another
    // thread wakes the loop to handle them.
    const_cast<X11WindowSystem*>(this)->WakeUiThread();
    return {rx, ry};
}

// A window manager counts as running only when _NET_SUPPORTING_WM_CHECK names a window that still
// exists. A property left behind by a manager that quit fails XGetWindowAttributes.
bool X11WindowSystem::HasWindowManager() const {
    if (!conn_) return false;
    std::vector<long> v;
    if (!ReadCardinals(conn_->dpy, conn_->root, conn_->atoms.netSupportingWmCheck, XA_WINDOW, v, 1)) return false;
    XWindowAttributes wa;
    return XGetWindowAttributes(conn_->dpy, static_cast<Window>(v[0]), &wa) != 0;
}

// A compositor owns the selection _NET_WM_CM_S followed by the screen number, e.g. _NET_WM_CM_S0.
// A zero timestamp means never asked, and compositorLock_ guards the cached answer between
// threads.
bool X11WindowSystem::HasCompositor() const {
    if (!conn_) return false;
    std::lock_guard<std::mutex> g(compositorLock_);
    // A compositor rarely comes or goes; ask the server at most once a second.
    uint64_t now = MonotonicMs();
    if (compositorCheckedMs_ == 0 || now - compositorCheckedMs_ >= 1000) {
        std::string name = "_NET_WM_CM_S" + std::to_string(conn_->screen);
        Atom sel = XInternAtom(conn_->dpy, name.c_str(), False);
        compositor_ = XGetSelectionOwner(conn_->dpy, sel) != None;
        compositorCheckedMs_ = now;
    }
    return compositor_;
}

// With a window manager, the answer is _NET_ACTIVE_WINDOW, or 0 when that cannot be read. Without
// one, it is the input focus, where None and PointerRoot count as no window.
WindowId X11WindowSystem::GetForegroundWindow() const {
    if (!conn_) return 0;
    if (HasWindowManager()) {
        std::vector<long> v;
        if (ReadCardinals(conn_->dpy, conn_->root, conn_->atoms.netActiveWindow, XA_WINDOW, v, 1))
            return static_cast<WindowId>(v[0]);
        return 0;
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(conn_->dpy, &focus, &revert);
    return focus == None || focus == PointerRoot ? 0 : static_cast<WindowId>(focus);
}

// Every window given is raised first. Our override-redirect windows are outside the window
// manager's control, so they, like all windows without a manager, get the focus directly, and only
// when viewable, since XSetInputFocus fails on an unmapped window.
bool X11WindowSystem::SetForegroundWindow(WindowId w) {
    if (!conn_ || !w) return false;
    Display* dpy = conn_->dpy;
    NativeWindow* own = FindWindow(w);
    bool bypass = own && own->Style().overrideRedirect;
    XRaiseWindow(dpy, w);
    if (!bypass && HasWindowManager()) {
        // Source 2, a pager: honoured without timestamp checks.
        SendClientMessage(dpy, conn_->root, kToWindowManager, w, conn_->atoms.netActiveWindow, {2, CurrentTime});
    } else {
        XWindowAttributes wa;
        if (XGetWindowAttributes(dpy, w, &wa) && wa.map_state == IsViewable)
            XSetInputFocus(dpy, w, RevertToPointerRoot, CurrentTime);
    }
    XFlush(dpy);
    WakeUiThread();
    return true;
}

unsigned long X11WindowSystem::CursorFor(CursorKind kind) {
    // Indexed by CursorKind, so this order must match that enum. Each cursor is created on first
    // use and kept until the destructor frees it.
    static constexpr unsigned kShapes[] = {XC_left_ptr, XC_hand2, XC_xterm, XC_watch, XC_sb_h_double_arrow,
                                           XC_sb_v_double_arrow, XC_bottom_right_corner, XC_bottom_left_corner,
                                           XC_fleur};
    int k = static_cast<int>(kind);
    auto it = cursors_.find(k);
    if (it != cursors_.end()) return it->second;
    Cursor c = XCreateFontCursor(conn_->dpy, kShapes[k]);
    cursors_[k] = c;
    return c;
}

// Nothing happens when the capture does not change. The grab sends every pointer event to w;
// afterwards the previous holder gets WM_CAPTURECHANGED with the new holder, or 0 on release.
void X11WindowSystem::SetCaptureWindow(WindowId w) {
    if (!conn_ || w == capture_) return;
    WindowId old = capture_;
    capture_ = w;
    if (w)
        XGrabPointer(conn_->dpy, w, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime);
    else
        XUngrabPointer(conn_->dpy, CurrentTime);
    XFlush(conn_->dpy);
    if (old) SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(w));
}

// drag_ keeps where the pointer and the window started, and OnMotion moves the window by the
// pointer's offset: grabbed at 500,300 with the window at 400,250, the pointer at 520,310 puts it
// at 420,260. OnButton ends the drag on any release.
void X11WindowSystem::BeginManualMove(X11Window* w, Point pointerScreen) {
    Rect r = w->GetWindowRect();
    drag_ = {w->Id(), pointerScreen, {r.left, r.top}};
    XGrabPointer(conn_->dpy, w->Id(), False, ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync,
                 None, CursorFor(CursorKind::SizeAll), CurrentTime);
    XFlush(conn_->dpy);
}

// Only records the press; OnMotion sends the request to the window manager once the pointer has
// moved far enough, so a click on the caption stays a click.
void X11WindowSystem::ArmWindowManagerMove(X11Window* w, Point pressScreen, int direction) {
    pendingMove_ = {w->Id(), pressScreen, direction};
}

bool X11WindowSystem::FollowPendingMove(int rootX, int rootY, unsigned state) {
    // Without button 1 held, or once the window is gone, the armed move is dropped and the motion
    // is handled as usual.
    if (!pendingMove_.window) return false;
    const PendingMove move = pendingMove_;
    if (!(state & Button1Mask) || !FindWindow(move.window)) {
        pendingMove_ = {};
        return false;
    }
    // Motion within the slop on both axes is swallowed: with a slop of 4, a 3-pixel move is
    // absorbed, while 4 pixels on either axis starts the move.
    if (std::abs(rootX - move.press.x) < kDragSlop && std::abs(rootY - move.press.y) < kDragSlop) return true;
    pendingMove_ = {};
    // The window manager takes the pointer over from our implicit grab and
    // moves the window from where the press was, so it follows the drag.
    XUngrabPointer(conn_->dpy, CurrentTime);
    // _NET_WM_MOVERESIZE data: the press position on the root, the direction, button 1, and source
    // 1 for a normal application.
    SendClientMessage(conn_->dpy, conn_->root, kToWindowManager, move.window, conn_->atoms.netWmMoveresize,
                      {move.press.x, move.press.y, move.direction, 1, 1});
    XFlush(conn_->dpy);
    return true;
}

// The press watch is switched on when AddOutsideWatcher returns true; OnGenericEvent switches it
// off again when TellOutsidePress returns false.
void X11WindowSystem::WatchOutsidePresses(WindowId w) {
    if (pressWatch_ && AddOutsideWatcher(w)) pressWatch_->Enable(true);
}

void X11WindowSystem::OnGenericEvent(void* ev) {
    // Only button presses from the press watch count; the position passed on is the pointer's
    // screen position when the event is handled.
    if (!pressWatch_ || !pressWatch_->IsButtonPress(static_cast<XEvent*>(ev))) return;
    if (!TellOutsidePress(GetCursorPos())) pressWatch_->Enable(false);
}

// ---- The loop ------------------------------------------------------------

void X11WindowSystem::ReadEvents() {
    Display* dpy = conn_->dpy;
    // XPending flushes and reads from the socket when nothing is queued, so the loop drains both
    // the socket and Xlib's queue.
    while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        Dispatch(&ev);
    }
}

// Once per pass, before the loop blocks: input first, then one paint per
// invalid window, so that paints are coalesced and come after input. The
// events are read here too, not only when poll() reports the socket: a round
// trip made by a timer or a posted task can leave events in the connection's
// own queue, where poll() would not see them.
void X11WindowSystem::BeforeWait() {
    ReadEvents();
    PaintInvalidWindows();
    XFlush(conn_->dpy);
    // Painting can read events into Xlib's queue (XSync), where poll() would
    // not see them.
    if (XEventsQueued(conn_->dpy, QueuedAlready) > 0) loop_.Post({});
}

void X11WindowSystem::PaintInvalidWindows() {
    std::vector<WindowId> ids;
    for (const auto& [id, w] : windows_) ids.push_back(id);
    // A true result from PaintPass posts an empty task, so the loop runs another pass instead of
    // blocking.
    if (WindowBase::PaintPass(*this, ids)) loop_.Post({});
}

// One handler per X event type, in the manner of dwm's handler[LASTEvent].
void X11WindowSystem::Dispatch(void* xevent) {
    auto* e = static_cast<XEvent*>(xevent);
    using Handler = void (*)(X11WindowSystem&, void*);
    // Built once. The index is the X event type, a null entry means the type is ignored, and types
    // outside 0 to LASTEvent - 1 are skipped by the range check below.
    static const std::array<Handler, LASTEvent> kHandlers = [] {
        std::array<Handler, LASTEvent> t{};
        t[ButtonPress] = [](X11WindowSystem& s, void* ev) { s.OnButton(ev, true); };
        t[ButtonRelease] = [](X11WindowSystem& s, void* ev) { s.OnButton(ev, false); };
        t[MotionNotify] = [](X11WindowSystem& s, void* ev) { s.OnMotion(ev); };
        t[EnterNotify] = [](X11WindowSystem& s, void* ev) { s.OnCrossing(ev); };
        t[LeaveNotify] = [](X11WindowSystem& s, void* ev) { s.OnCrossing(ev); };
        t[KeyPress] = [](X11WindowSystem& s, void* ev) { s.OnKey(ev, true); };
        t[KeyRelease] = [](X11WindowSystem& s, void* ev) { s.OnKey(ev, false); };
        t[FocusIn] = [](X11WindowSystem& s, void* ev) { s.OnFocus(ev, true); };
        t[FocusOut] = [](X11WindowSystem& s, void* ev) { s.OnFocus(ev, false); };
        t[ConfigureNotify] = [](X11WindowSystem& s, void* ev) { s.OnConfigure(ev); };
        t[MapNotify] = [](X11WindowSystem& s, void* ev) { s.OnMapChange(ev, true); };
        t[UnmapNotify] = [](X11WindowSystem& s, void* ev) { s.OnMapChange(ev, false); };
        t[Expose] = [](X11WindowSystem& s, void* ev) { s.OnExpose(ev); };
        t[ClientMessage] = [](X11WindowSystem& s, void* ev) { s.OnClientMessage(ev); };
        t[PropertyNotify] = [](X11WindowSystem& s, void* ev) { s.OnPropertyNotify(ev); };
        t[GenericEvent] = [](X11WindowSystem& s, void* ev) { s.OnGenericEvent(ev); };
        return t;
    }();
    if (e->type >= 0 && e->type < LASTEvent && kHandlers[e->type]) kHandlers[e->type](*this, e);
}

// While a registered window holds the capture, every pointer event goes to it with client
// coordinates worked out from the root position. A capture id that is no longer registered falls
// back to the event's own window.
X11Window* X11WindowSystem::PointerTarget(unsigned long eventWindow, int& x, int& y, int rootX, int rootY) {
    if (capture_) {
        X11Window* c = Find(capture_);
        if (c) {
            Point p = c->ScreenToClient({rootX, rootY});
            x = p.x;
            y = p.y;
            return c;
        }
    }
    return Find(eventWindow);
}

void X11WindowSystem::OnButton(void* ev, bool press) {
    XButtonEvent& b = static_cast<XEvent*>(ev)->xbutton;
    // A release of button 1 ends any armed window-manager move, whatever else happens to the
    // event.
    if (!press && b.button == Button1) pendingMove_ = {};
    // During a hand-made drag, button events go nowhere; any release ends the drag and its grab.
    if (drag_.window) {
        if (!press) {
            XUngrabPointer(conn_->dpy, CurrentTime);
            drag_ = {};
        }
        return;
    }
    int x = b.x, y = b.y;
    X11Window* w = PointerTarget(b.window, x, y, b.x_root, b.y_root);
    if (!w) return;
    WindowId id = w->Id();
    WPARAM keys = KeyStateFromX(b.state);
    // X reports the button state from before the event, so the changing button is added on a press
    // and removed on a release.
    keys = press ? (keys | ButtonBit(b.button)) : (keys & ~ButtonBit(b.button));
    // Buttons 4 and 5 are the wheel: one notch is 120, positive for button 4, with the position in
    // screen coordinates. Their releases are dropped.
    if (b.button == Button4 || b.button == Button5) {
        if (press) {
            int delta = b.button == Button4 ? 120 : -120;
            w->SendMessage(WM_MOUSEWHEEL, MakeWParam(static_cast<int>(keys), delta), MakeLParam(b.x_root, b.y_root));
        }
        return;
    }
    if (b.button < Button1 || b.button > Button3) return;
    // Without capture, a left press or release is hit-tested first; outside the client area a
    // press becomes WM_NCLBUTTONDOWN and a release is swallowed.
    if (!capture_ && b.button == Button1) {
        LRESULT ht = w->SendMessage(WM_NCHITTEST, 0, MakeLParam(b.x_root, b.y_root));
        // A handler can destroy the window, so after each message the id is looked up again before
        // w is used.
        if (!FindWindow(id)) return;
        if (ht != HTCLIENT) {
            if (press) w->SendMessage(WM_NCLBUTTONDOWN, static_cast<WPARAM>(ht), MakeLParam(b.x_root, b.y_root));
            return;
        }
    }
    const ButtonMessages& m = kButtonMessages[b.button - Button1];
    uint32_t msg = press ? m.down : m.up;
    if (press) {
        // A double click needs double clicks enabled for the window, the same window and button,
        // at most 500 ms and 2 pixels from the first press. lastClick_ is cleared on a double, so
        // a third press starts a new pair.
        bool dbl = w->Style().doubleClicks && lastClick_.window == id && lastClick_.button == b.button &&
                   b.time - lastClick_.time <= kDoubleClickMs && std::abs(b.x_root - lastClick_.at.x) <= kDoubleClickSlop &&
                   std::abs(b.y_root - lastClick_.at.y) <= kDoubleClickSlop;
        if (dbl) {
            msg = m.dbl;
            lastClick_ = {};
        } else {
            lastClick_ = {id, b.button, b.time, {b.x_root, b.y_root}};
        }
    }
    w->SendMessage(msg, keys, MakeLParam(x, y));
}

void X11WindowSystem::OnMotion(void* ev) {
    Display* dpy = conn_->dpy;
    XEvent* e = static_cast<XEvent*>(ev);
    // Only the newest of a run of motions matters; the run ends at any other
    // event, so a later move never overtakes a queued press or release.
    XEvent next;
    // XNextEvent overwrites e with each later motion for the same window. For example, with
    // motions A, B and C followed by a release in the queue, e ends as C and the release stays
    // queued.
    while (XEventsQueued(dpy, QueuedAlready) > 0) {
        XPeekEvent(dpy, &next);
        if (next.type != MotionNotify || next.xmotion.window != e->xmotion.window) break;
        XNextEvent(dpy, e);
    }
    XMotionEvent& m = e->xmotion;
    // An armed window-manager move takes the motion until the move is sent or dropped.
    if (FollowPendingMove(m.x_root, m.y_root, m.state)) return;
    if (drag_.window) {
        // Only moves: the zero sizes are ignored through SWP_NOSIZE.
        if (X11Window* w = Find(drag_.window))
            w->SetWindowPos(HWND_TOP, drag_.windowStart.x + m.x_root - drag_.grabScreen.x,
                            drag_.windowStart.y + m.y_root - drag_.grabScreen.y, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    int x = m.x, y = m.y;
    X11Window* w = PointerTarget(m.window, x, y, m.x_root, m.y_root);
    if (!w) return;
    WindowId id = w->Id();
    WPARAM keys = KeyStateFromX(m.state);
    // Without capture, each motion is hit-tested and the handler sets the cursor for the part hit;
    // with capture, the motion goes straight to the client as WM_MOUSEMOVE.
    if (!capture_) {
        LRESULT ht = w->SendMessage(WM_NCHITTEST, 0, MakeLParam(m.x_root, m.y_root));
        if (!FindWindow(id)) return;
        w->SendMessage(WM_SETCURSOR, id, MakeLParam(static_cast<int>(ht), WM_MOUSEMOVE));
        if (!FindWindow(id)) return;
        if (ht != HTCLIENT) {
            // Leaving the client area for the caption ends client tracking.
            w->OnPointerLeft();
            if (FindWindow(id))
                w->SendMessage(WM_NCMOUSEMOVE, static_cast<WPARAM>(ht), MakeLParam(m.x_root, m.y_root));
            return;
        }
    }
    w->OnPointerMoved({x, y}, keys);
    if (FindWindow(id)) w->SendMessage(WM_MOUSEMOVE, keys, MakeLParam(x, y));
}

void X11WindowSystem::OnCrossing(void* ev) {
    XCrossingEvent& c = static_cast<XEvent*>(ev)->xcrossing;
    // Crossings caused by grabs, and moves between the window and its own children, are skipped;
    // during a hand-made drag, crossings do nothing.
    if (c.mode != NotifyNormal || c.detail == NotifyInferior) return;
    X11Window* w = Find(c.window);
    if (!w || drag_.window) return;
    if (c.type == LeaveNotify) {
        // The window holding the capture keeps tracking the pointer after it leaves.
        if (capture_ != w->Id()) w->OnPointerLeft();
        return;
    }
    // Entering counts as a move to the entry point.
    XEvent motion{};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.window = c.window;
    motion.xmotion.x = c.x;
    motion.xmotion.y = c.y;
    motion.xmotion.x_root = c.x_root;
    motion.xmotion.y_root = c.y_root;
    motion.xmotion.state = c.state;
    OnMotion(&motion);
}

void X11WindowSystem::OnKey(void* ev, bool press) {
    XKeyEvent& k = static_cast<XEvent*>(ev)->xkey;
    X11Window* w = Find(k.window);
    if (!w) return;
    WindowId id = w->Id();
    char buf[32];
    KeySym typed = 0;
    // XLookupString applies the modifiers and gives the typed keysym for the character;
    // XLookupKeysym at index 0 gives the unshifted keysym, so the virtual key does not change with
    // Shift.
    XLookupString(&k, buf, sizeof buf, &typed, nullptr);
    KeySym plain = XLookupKeysym(&k, 0);
    uint32_t vk = KeysymToVirtualKey(plain);
    bool alt = (k.state & Mod1Mask) != 0;
    // lParam as Windows packs it: repeat count 1, scan code, alt, up bits.
    LPARAM lp = 1 | (static_cast<LPARAM>(k.keycode & 0xFF) << 16) | (alt ? (1L << 29) : 0);
    // A release also sets bit 30, the key was down before, and bit 31, the key is going up; e.g.
    // keycode 38 with Alt held gives 1 | 38 << 16 | 1 << 29, plus those two bits on release.
    if (!press) lp |= (1L << 30) | (1L << 31);
    if (vk) {
        uint32_t msg = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        w->SendMessage(msg, vk, lp);
    }
    // Characters follow only presses, and only while the window still exists after the key
    // message.
    if (!press || !FindWindow(id)) return;
    uint32_t ch = KeysymToUnicode(typed);
    // Control with @ through DEL gives the control code: Ctrl+A, as 0x41 or 0x61, becomes 0x01.
    if ((k.state & ControlMask) && ch >= '@' && ch <= 0x7F) ch &= 0x1F;
    if (!ch) return;
    uint32_t charMsg = alt ? WM_SYSCHAR : WM_CHAR;
    // Characters above U+FFFF go as a UTF-16 surrogate pair in two messages: U+1F600 becomes
    // 0xD83D and then 0xDE00.
    if (ch >= 0x10000) {
        ch -= 0x10000;
        w->SendMessage(charMsg, 0xD800 + (ch >> 10), lp);
        if (FindWindow(id)) w->SendMessage(charMsg, 0xDC00 + (ch & 0x3FF), lp);
    } else {
        w->SendMessage(charMsg, ch, lp);
    }
}

void X11WindowSystem::OnFocus(void* ev, bool in) {
    XFocusChangeEvent& f = static_cast<XEvent*>(ev)->xfocus;
    // Focus events caused by grabs, and those whose detail is the pointer or a child window, do
    // not change the window's own focus.
    if (f.mode == NotifyGrab || f.mode == NotifyUngrab) return;
    if (f.detail == NotifyPointer || f.detail == NotifyInferior) return;
    if (X11Window* w = Find(f.window)) w->OnFocusChanged(in);
}

void X11WindowSystem::OnConfigure(void* ev) {
    XConfigureEvent& c = static_cast<XEvent*>(ev)->xconfigure;
    X11Window* w = Find(c.window);
    if (!w) return;
    int x = c.x, y = c.y;
    if (!c.send_event) {
        // A real event under a reparenting window manager is relative to the
        // frame; synthetic ones carry root coordinates already.
        Window child = 0;
        // Translating 0,0 gives the window's position on the root whatever frame surrounds it;
        // this is a round trip.
        XTranslateCoordinates(conn_->dpy, c.window, conn_->root, 0, 0, &x, &y, &child);
    }
    // The size is taken from the event: at 100,50 with 300x200 the rect is {100, 50, 400, 250}.
    // The event's serial lets the window drop stale configures.
    w->OnConfigured({x, y, x + c.width, y + c.height}, c.serial);
}

void X11WindowSystem::OnMapChange(void* ev, bool mapped) {
    XEvent* e = static_cast<XEvent*>(ev);
    Window win = mapped ? e->xmap.window : e->xunmap.window;
    if (X11Window* w = Find(win)) w->OnMapped(mapped);
}

void X11WindowSystem::OnExpose(void* ev) {
    XExposeEvent& x = static_cast<XEvent*>(ev)->xexpose;
    if (X11Window* w = Find(x.window)) w->OnExposed({x.x, x.y, x.x + x.width, x.y + x.height});
}

void X11WindowSystem::OnClientMessage(void* ev) {
    XClientMessageEvent& c = static_cast<XEvent*>(ev)->xclient;
    X11Window* w = Find(c.window);
    // Only format-32 messages to our own windows are read.
    if (!w || c.format != 32) return;
    const XAtoms& a = conn_->atoms;
    if (c.message_type == a.wmProtocols && static_cast<Atom>(c.data.l[0]) == a.wmDeleteWindow) {
        // The window manager's close request only becomes WM_CLOSE; the window is not destroyed
        // here.
        w->SendMessage(WM_CLOSE, 0, 0);
    } else if (c.message_type == a.tavolenMessage) {
        // 32-bit fields on the wire: parameters travel as 32-bit values.
        w->SendMessage(static_cast<uint32_t>(c.data.l[0]), static_cast<WPARAM>(static_cast<uint32_t>(c.data.l[1])),
                       static_cast<LPARAM>(static_cast<int32_t>(c.data.l[2])));
    }
}

void X11WindowSystem::OnPropertyNotify(void* ev) {
    XPropertyEvent& p = static_cast<XEvent*>(ev)->xproperty;
    X11Window* w = Find(p.window);
    // Only new values are read; a deleted property is ignored.
    if (!w || p.state != PropertyNewValue) return;
    const XAtoms& a = conn_->atoms;
    if (p.atom == a.wmState) {
        std::vector<long> v;
        // The first WM_STATE field is the ICCCM state; the zoom flag is passed through as it is.
        if (ReadCardinals(conn_->dpy, p.window, a.wmState, a.wmState, v, 2)) w->OnWmState(v[0] == IconicState, w->IsZoomed());
    } else if (p.atom == a.netWmState) {
        std::vector<long> v;
        // Up to 32 atoms are read. Zoomed means both the vertical and the horizontal maximized
        // states are present, so a maximize in one direction counts as not zoomed; the iconic flag
        // is kept.
        ReadCardinals(conn_->dpy, p.window, a.netWmState, XA_ATOM, v, 32);
        bool vert = false, horz = false;
        for (long s : v) {
            vert = vert || static_cast<Atom>(s) == a.netWmStateMaxVert;
            horz = horz || static_cast<Atom>(s) == a.netWmStateMaxHorz;
        }
        w->OnWmState(w->IsIconic(), vert && horz);
    }
}

}  // namespace platform
