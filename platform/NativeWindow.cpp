#include "platform/NativeWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/x11/ClientMessage.h"
#include "platform/Region.h"
#include "platform/x11/XConnection.h"

namespace platform {

namespace {

// _NET_WM_MOVERESIZE directions for the sizing hit-test codes and the caption.
int MoveResizeDirection(LRESULT ht) {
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

constexpr uint32_t kShapeMinAlpha = 128;

CursorKind CursorForHitTest(LRESULT ht) {
    switch (ht) {
        case HTLEFT:
        case HTRIGHT: return CursorKind::SizeWE;
        case HTTOP:
        case HTBOTTOM: return CursorKind::SizeNS;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: return CursorKind::SizeNWSE;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: return CursorKind::SizeNESW;
        default: return CursorKind::Arrow;
    }
}

std::vector<XRectangle> ToXRects(const std::vector<Rect>& rects) {
    std::vector<XRectangle> out;
    out.reserve(rects.size());
    for (const Rect& r : rects)
        out.push_back({static_cast<short>(r.left), static_cast<short>(r.top), static_cast<unsigned short>(r.Width()),
                       static_cast<unsigned short>(r.Height())});
    return out;
}

void SetShape(Display* dpy, Window w, int kind, const std::vector<Rect>& rects, int op) {
    std::vector<XRectangle> xr = ToXRects(rects);
    XShapeCombineRectangles(dpy, w, kind, 0, 0, xr.data(), static_cast<int>(xr.size()), op, Unsorted);
}


}  // namespace

NativeWindow::NativeWindow(WindowSystem& ws, IMessageHandler* handler) : ws_(ws), handler_(handler) {}

NativeWindow::~NativeWindow() { Destroy(); }

bool NativeWindow::Create(const std::string& title, const WindowStyle& style, const Rect& rect, WindowId owner) {
    if (id_ || !ws_.Ok()) return false;
    XConnection& c = ws_.Conn();
    Display* dpy = c.dpy;
    style_ = style;
    owner_ = owner;
    XSetWindowAttributes attrs{};
    unsigned long mask = CWEventMask | CWOverrideRedirect;
    Visual* visual = DefaultVisual(dpy, c.screen);
    int depth = DefaultDepth(dpy, c.screen);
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
    attrs.override_redirect = style.overrideRedirect ? True : False;
    attrs.event_mask = ExposureMask | StructureNotifyMask | PropertyChangeMask | FocusChangeMask | EnterWindowMask |
                       LeaveWindowMask | PointerMotionMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask |
                       KeyReleaseMask;
    int w = std::max(1, rect.Width());
    int h = std::max(1, rect.Height());
    Window win = XCreateWindow(dpy, c.root, rect.left, rect.top, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                               depth, InputOutput, visual, mask, &attrs);
    if (!win) return false;
    id_ = win;
    const XAtoms& a = c.atoms;

    Atom protocols[] = {a.wmDeleteWindow};
    XSetWMProtocols(dpy, win, protocols, 1);
    XClassHint cls{const_cast<char*>("tavolen"), const_cast<char*>("Tavolen")};
    XSetClassHint(dpy, win, &cls);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(dpy, win, &hints);
    XSizeHints size{};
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
    Atom type = types[static_cast<int>(style.kind)];
    XChangeProperty(dpy, win, a.netWmWindowType, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    long pid = getpid();
    XChangeProperty(dpy, win, a.netWmPid, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    if (owner) XSetTransientForHint(dpy, win, owner);
    topmost_ = style.topmost;
    ApplyNetState();
    SetTitle(title);
    gc_ = XCreateGC(dpy, win, 0, nullptr);
    {
        std::lock_guard<std::mutex> g(stateLock_);
        windowRect_ = {rect.left, rect.top, rect.left + w, rect.top + h};
    }
    // A layered window shows nothing until its first present.
    if (style.layered && c.hasShape && !ws_.HasCompositor()) {
        alphaShapeActive_ = true;
        ApplyShape();
    }
    ws_.Register(this);
    if (SendMessage(WM_CREATE, 0, 0) == -1) {
        Destroy();
        return false;
    }
    return id_ != 0;
}

void NativeWindow::Destroy() {
    if (!id_ || destroying_) return;
    destroying_ = true;
    EventLoop& loop = ws_.Loop();
    for (auto& [id, timer] : timers_) loop.KillTimer(timer);
    timers_.clear();
    CancelHover();
    SendMessage(WM_DESTROY, 0, 0);
    SendMessage(WM_NCDESTROY, 0, 0);
    ws_.Unregister(this);
    buffer_.reset();
    Display* dpy = ws_.Conn().dpy;
    if (gc_) XFreeGC(dpy, static_cast<GC>(gc_));
    gc_ = nullptr;
    XDestroyWindow(dpy, id_);
    XFlush(dpy);
    id_ = 0;
    std::lock_guard<std::mutex> g(stateLock_);
    visible_ = false;
    destroying_ = false;
}

LRESULT NativeWindow::SendMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (!id_) return 0;
    return handler_ ? handler_->HandleMessage(msg, wParam, lParam) : DefWindowProc(msg, wParam, lParam);
}

void NativeWindow::PostMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (id_) ws_.PostMessage(id_, msg, wParam, lParam);
}

void NativeWindow::DeliverFromAnyThread(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (ws_.Loop().IsLoopThread())
        SendMessage(msg, wParam, lParam);
    else
        PostMessage(msg, wParam, lParam);
}

LRESULT NativeWindow::DefWindowProc(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CLOSE: Destroy(); return 0;
        case WM_NCHITTEST: return HTCLIENT;
        case WM_SETCURSOR: SetCursor(CursorForHitTest(LoWord(static_cast<uintptr_t>(lParam)))); return 1;
        case WM_NCLBUTTONDOWN:
            StartMoveResize(static_cast<LRESULT>(wParam), Point{GetXLParam(lParam), GetYLParam(lParam)});
            return 0;
        case WM_NCACTIVATE: return 1;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_CLOSE: SendMessage(WM_CLOSE, 0, 0); break;
                case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); break;
                case SC_MAXIMIZE: ShowWindow(SW_SHOWMAXIMIZED); break;
                case SC_RESTORE: ShowWindow(SW_RESTORE); break;
                case SC_MOVE: StartMoveResize(HTCAPTION, ws_.GetCursorPos()); break;
                default: break;
            }
            return 0;
        default: return 0;
    }
}

void NativeWindow::StartMoveResize(LRESULT ht, Point at) {
    int dir = MoveResizeDirection(ht);
    if (dir < 0) return;
    if (!style_.overrideRedirect && ws_.HasWindowManager()) {
        ws_.ArmWindowManagerMove(this, at, dir);
    } else if (dir == 8) {
        ws_.BeginManualMove(this, at);
    }
}

// ---- Visibility and placement ------------------------------------------

void NativeWindow::SetTitle(const std::string& title) {
    if (!id_) return;
    XConnection& c = ws_.Conn();
    Xutf8SetWMProperties(c.dpy, id_, title.c_str(), title.c_str(), nullptr, 0, nullptr, nullptr, nullptr);
    XChangeProperty(c.dpy, id_, c.atoms.netWmName, c.atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
}

void NativeWindow::ApplyNetState() {
    XConnection& c = ws_.Conn();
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

void NativeWindow::SendNetState(bool add, unsigned long atom1, unsigned long atom2) {
    XConnection& c = ws_.Conn();
    SendClientMessage(c.dpy, c.root, kToWindowManager, id_, c.atoms.netWmState,
                      {add ? 1 : 0, static_cast<long>(atom1), static_cast<long>(atom2), 1, 0});
}

bool NativeWindow::ShowWindow(int cmd) {
    if (!id_) return false;
    Display* dpy = ws_.Conn().dpy;
    bool wasVisible;
    {
        std::lock_guard<std::mutex> g(stateLock_);
        wasVisible = visible_;
    }
    bool managed = !style_.overrideRedirect && ws_.HasWindowManager();
    switch (cmd) {
        case SW_HIDE:
            if (!wasVisible) return false;
            {
                std::lock_guard<std::mutex> g(stateLock_);
                visible_ = false;
            }
            if (managed)
                XWithdrawWindow(dpy, id_, ws_.Conn().screen);
            else
                XUnmapWindow(dpy, id_);
            XFlush(dpy);
            CancelHover();
            DeliverFromAnyThread(WM_SHOWWINDOW, 0, 0);
            ws_.WakeUiThread();
            return wasVisible;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            {
                std::lock_guard<std::mutex> g(stateLock_);
                visible_ = true;
                iconic_ = true;
            }
            if (managed) XIconifyWindow(dpy, id_, ws_.Conn().screen);
            else XUnmapWindow(dpy, id_);
            XFlush(dpy);
            DeliverFromAnyThread(WM_SIZE, SIZE_MINIMIZED, 0);
            return wasVisible;
        default: break;
    }
    bool wasIconic;
    {
        std::lock_guard<std::mutex> g(stateLock_);
        wasIconic = iconic_;
        visible_ = true;
        iconic_ = false;
    }
    if (cmd == SW_SHOWMAXIMIZED) Maximize(true);
    if (cmd == SW_RESTORE && IsZoomed() && !wasIconic) Maximize(false);
    if (!wasVisible || wasIconic) {
        XMapWindow(dpy, id_);
        if (topmost_ || style_.overrideRedirect) XRaiseWindow(dpy, id_);
        Invalidate();
        if (!wasVisible) DeliverFromAnyThread(WM_SHOWWINDOW, 1, 0);
    }
    bool activate = cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && !style_.overrideRedirect;
    if (activate && !managed) {
        // Without a window manager nobody else gives the focus.
        XSync(dpy, False);
        XSetInputFocus(dpy, id_, RevertToPointerRoot, CurrentTime);
    }
    XFlush(dpy);
    ws_.WakeUiThread();
    return wasVisible;
}

void NativeWindow::Maximize(bool on) {
    bool managed = !style_.overrideRedirect && ws_.HasWindowManager();
    if (managed) {
        const XAtoms& a = ws_.Conn().atoms;
        SendNetState(on, a.netWmStateMaxVert, a.netWmStateMaxHorz);
        std::lock_guard<std::mutex> g(stateLock_);
        zoomed_ = on;
        return;
    }
    Rect target;
    {
        std::lock_guard<std::mutex> g(stateLock_);
        if (zoomed_ == on) return;
        zoomed_ = on;
        if (on) restoreRect_ = windowRect_;
        target = on ? ws_.WorkArea() : restoreRect_;
    }
    SetWindowPos(HWND_TOP, target.left, target.top, target.Width(), target.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

bool NativeWindow::IsVisible() const {
    std::lock_guard<std::mutex> g(stateLock_);
    return id_ != 0 && visible_;
}

bool NativeWindow::IsIconic() const {
    std::lock_guard<std::mutex> g(stateLock_);
    return iconic_;
}

bool NativeWindow::IsZoomed() const {
    std::lock_guard<std::mutex> g(stateLock_);
    return zoomed_;
}

bool NativeWindow::SetWindowPos(int insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    if (!id_) return false;
    Display* dpy = ws_.Conn().dpy;
    Rect old, now;
    XLockDisplay(dpy);
    {
        std::lock_guard<std::mutex> g(stateLock_);
        old = windowRect_;
        now = old;
        if (!(flags & SWP_NOMOVE)) now = Offset(now, x - old.left, y - old.top);
        if (!(flags & SWP_NOSIZE)) {
            now.right = now.left + std::max(1, cx);
            now.bottom = now.top + std::max(1, cy);
        }
        windowRect_ = now;
        if (!(flags & SWP_NOZORDER) && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST))
            topmost_ = insertAfter == HWND_TOPMOST;
    }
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
        lastGeometrySerial_ = NextRequest(dpy) - 1;
    }
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            ApplyNetState();
            if (IsVisible()) SendNetState(insertAfter == HWND_TOPMOST, ws_.Conn().atoms.netWmStateAbove);
        }
        if (insertAfter == HWND_BOTTOM) XLowerWindow(dpy, id_);
        else if (insertAfter != HWND_NOTOPMOST) XRaiseWindow(dpy, id_);
    }
    XUnlockDisplay(dpy);
    XFlush(dpy);
    if (flags & SWP_SHOWWINDOW) ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    if (!(flags & SWP_NOACTIVATE) && IsVisible() && !style_.overrideRedirect) ws_.SetForegroundWindow(id_);
    if (size) {
        Invalidate();
        DeliverFromAnyThread(WM_SIZE, IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED, MakeLParam(now.Width(), now.Height()));
    }
    if (now.left != old.left || now.top != old.top) DeliverFromAnyThread(WM_MOVE, 0, MakeLParam(now.left, now.top));
    ws_.WakeUiThread();
    return true;
}

Rect NativeWindow::GetWindowRect() const {
    std::lock_guard<std::mutex> g(stateLock_);
    return windowRect_;
}

Rect NativeWindow::GetClientRect() const {
    std::lock_guard<std::mutex> g(stateLock_);
    return {0, 0, windowRect_.Width(), windowRect_.Height()};
}

Point NativeWindow::ScreenToClient(Point p) const {
    Rect r = GetWindowRect();
    return {p.x - r.left, p.y - r.top};
}

Point NativeWindow::ClientToScreen(Point p) const {
    Rect r = GetWindowRect();
    return {p.x + r.left, p.y + r.top};
}

void NativeWindow::SetFocus() {
    if (id_) ws_.SetForegroundWindow(id_);
}

void NativeWindow::OnConfigured(const Rect& rect, unsigned long serial) {
    Rect old;
    {
        std::lock_guard<std::mutex> g(stateLock_);
        if (serial < lastGeometrySerial_) return;
        old = windowRect_;
        windowRect_ = rect;
    }
    if (rect.Width() != old.Width() || rect.Height() != old.Height()) {
        Invalidate();
        SendMessage(WM_SIZE, IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED, MakeLParam(rect.Width(), rect.Height()));
    }
    if (id_ && (rect.left != old.left || rect.top != old.top)) SendMessage(WM_MOVE, 0, MakeLParam(rect.left, rect.top));
}

void NativeWindow::OnMapped(bool mapped) {
    bool sizeMinimized = false;
    {
        std::lock_guard<std::mutex> g(stateLock_);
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

void NativeWindow::OnWmState(bool iconic, bool zoomed) {
    std::lock_guard<std::mutex> g(stateLock_);
    if (visible_) iconic_ = iconic;
    zoomed_ = zoomed;
}

// ---- Painting ----------------------------------------------------------------

void NativeWindow::Invalidate(const Rect* rect) {
    {
        std::lock_guard<std::mutex> g(stateLock_);
        Rect client{0, 0, windowRect_.Width(), windowRect_.Height()};
        Rect r = rect ? Intersect(*rect, client) : client;
        invalid_ = Union(invalid_, r);
    }
    ws_.WakeUiThread();
}

bool NativeWindow::GetUpdateRect(Rect& out) const {
    std::lock_guard<std::mutex> g(stateLock_);
    out = invalid_;
    return !invalid_.IsEmpty();
}

void NativeWindow::PaintIfInvalid() {
    {
        std::lock_guard<std::mutex> g(stateLock_);
        if (!visible_ || iconic_ || invalid_.IsEmpty()) return;
        paintRect_ = invalid_;
        invalid_ = {};
    }
    SendMessage(WM_PAINT, 0, 0);
    paintRect_ = {};
}

PixelBuffer& NativeWindow::BackBuffer() {
    Rect c = GetClientRect();
    if (!buffer_ || buffer_->Width() != c.Width() || buffer_->Height() != c.Height()) {
        buffer_.reset();
        buffer_ = std::make_unique<PixelBuffer>(ws_.Conn(), style_.layered, c.Width(), c.Height());
        bufferValid_ = false;
    }
    return *buffer_;
}

void NativeWindow::Present(const Rect& rect) {
    if (!id_ || !buffer_ || !buffer_->Ok()) return;
    XConnection& c = ws_.Conn();
    if (style_.layered && c.hasShape) {
        bool compositor = ws_.HasCompositor();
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
PixelBuffer::Alpha NativeWindow::ScreenAlpha() const {
    return alphaShapeActive_ ? PixelBuffer::Alpha::Ignored : PixelBuffer::Alpha::Blended;
}

void NativeWindow::UpdateAlphaShape() {
    // Without a compositor a pixel is shown or cut: shown when at least half
    // covered, so faint shadows and soft edges never turn into a dark rim.
    std::vector<Rect> shape =
        AlphaRegion(buffer_->Data(), buffer_->Width(), buffer_->Height(), buffer_->Stride(), kShapeMinAlpha);
    if (alphaShapeActive_ && shape == alphaShape_) return;
    alphaShape_ = std::move(shape);
    alphaShapeActive_ = true;
    ApplyShape();
}

void NativeWindow::ApplyShape() {
    XConnection& c = ws_.Conn();
    if (!c.hasShape) return;
    if (alphaShapeActive_) {
        SetShape(c.dpy, id_, ShapeBounding, alphaShape_, ShapeSet);
        if (!region_.empty()) SetShape(c.dpy, id_, ShapeBounding, region_, ShapeIntersect);
    } else if (!region_.empty()) {
        SetShape(c.dpy, id_, ShapeBounding, region_, ShapeSet);
    } else {
        XShapeCombineMask(c.dpy, id_, ShapeBounding, 0, 0, None, ShapeSet);
    }
}

void NativeWindow::OnExposed(const Rect& rect) {
    Rect c = GetClientRect();
    if (bufferValid_ && buffer_ && buffer_->Width() == c.Width() && buffer_->Height() == c.Height())
        buffer_->Put(id_, gc_, rect, ScreenAlpha());
    else
        Invalidate(&rect);
}

void NativeWindow::SetRegion(const std::vector<Rect>& rects) {
    if (!id_ || rects == region_) return;
    region_ = rects;
    ApplyShape();
    XFlush(ws_.Conn().dpy);
}

void NativeWindow::SetCursor(CursorKind kind) {
    if (!id_ || cursor_ == static_cast<int>(kind)) return;
    cursor_ = static_cast<int>(kind);
    XDefineCursor(ws_.Conn().dpy, id_, ws_.CursorFor(kind));
}

// ---- Timers, tracking, capture -------------------------------------------

bool NativeWindow::SetTimer(uintptr_t id, uint32_t ms) {
    if (!id_) return false;
    EventLoop& loop = ws_.Loop();
    if (!loop.IsLoopThread()) {
        WindowId self = id_;
        WindowSystem* ws = &ws_;
        loop.Post([ws, self, id, ms] {
            if (NativeWindow* w = ws->FindWindow(self)) w->SetTimer(id, ms);
        });
        return true;
    }
    auto it = timers_.find(id);
    if (it != timers_.end()) loop.KillTimer(it->second);
    // Windows raises shorter periods to USER_TIMER_MINIMUM.
    uint32_t period = std::max<uint32_t>(ms, 10);
    EventLoop::TimerId t = loop.AddTimer(period, [this, id] { SendMessage(WM_TIMER, id, 0); }, true);
    if (!t) return false;
    timers_[id] = t;
    return true;
}

bool NativeWindow::KillTimer(uintptr_t id) {
    if (!id_) return false;
    EventLoop& loop = ws_.Loop();
    if (!loop.IsLoopThread()) {
        WindowId self = id_;
        WindowSystem* ws = &ws_;
        loop.Post([ws, self, id] {
            if (NativeWindow* w = ws->FindWindow(self)) w->KillTimer(id);
        });
        return true;
    }
    auto it = timers_.find(id);
    if (it == timers_.end()) return false;
    loop.KillTimer(it->second);
    timers_.erase(it);
    return true;
}

void NativeWindow::TrackMouseEvent(unsigned flags, uint32_t hoverMs) {
    trackFlags_ |= flags & (TME_HOVER | TME_LEAVE);
    hoverMs_ = hoverMs ? hoverMs : kDefaultHoverMs;
    if (flags & TME_HOVER) {
        hoverAnchor_ = lastPointer_;
        StartHoverTimer();
    }
}

void NativeWindow::StartHoverTimer() {
    EventLoop& loop = ws_.Loop();
    if (hoverTimer_) loop.KillTimer(hoverTimer_);
    hoverTimer_ = loop.AddTimer(hoverMs_, [this] {
        hoverTimer_ = 0;
        if (!(trackFlags_ & TME_HOVER)) return;
        trackFlags_ &= ~TME_HOVER;
        SendMessage(WM_MOUSEHOVER, lastKeyState_, MakeLParam(lastPointer_.x, lastPointer_.y));
    }, false);
}

void NativeWindow::CancelHover() {
    if (hoverTimer_) ws_.Loop().KillTimer(hoverTimer_);
    hoverTimer_ = 0;
}

void NativeWindow::OnPointerMoved(Point client, WPARAM keyState) {
    lastPointer_ = client;
    lastKeyState_ = keyState;
    // The hover clock restarts whenever the pointer leaves the 4 x 4 hover
    // rectangle around where it last settled.
    if ((trackFlags_ & TME_HOVER) && (std::abs(client.x - hoverAnchor_.x) > 2 || std::abs(client.y - hoverAnchor_.y) > 2)) {
        hoverAnchor_ = client;
        StartHoverTimer();
    }
}

void NativeWindow::OnPointerLeft() {
    lastPointer_ = {-1, -1};
    if (!(trackFlags_ & TME_LEAVE)) return;
    trackFlags_ = 0;
    CancelHover();
    SendMessage(WM_MOUSELEAVE, 0, 0);
}

void NativeWindow::OnFocusChanged(bool in) {
    if (focused_ == in) return;
    focused_ = in;
    WindowId self = id_;
    SendMessage(in ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
    if (ws_.FindWindow(self)) SendMessage(WM_ACTIVATE, in ? 1 : 0, 0);
}

void NativeWindow::SetCapture() {
    if (id_) ws_.SetCaptureWindow(id_);
}

void NativeWindow::ReleaseCapture() {
    if (WindowSystem* ws = WindowSystem::Current()) ws->SetCaptureWindow(0);
}

}  // namespace platform
