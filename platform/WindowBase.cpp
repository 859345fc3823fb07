/*
 * Implements window behaviour shared by back-ends in Win32 message terms. Messages go to the
 * handler or to DefWindowProc. Geometry, visibility and the invalid area live under stateLock_, so
 * other threads may read and change them, and changes turn into WM_SIZE, WM_MOVE and repaint
 * requests. Painting is deferred: Invalidate adds to invalid_ and wakes the loop, and PaintPass
 * later sends WM_PAINT. Timers, hover and leave tracking run on the loop thread, and timer calls
 * from other threads are posted there.
 */
#include "platform/WindowBase.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// Maps resize hit-test codes to cursors: side edges give east-west, top and bottom give
// north-south, and opposite corners share a diagonal; anything else gives the arrow.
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

}  // namespace

WindowBase::WindowBase(WindowSystem& ws, IMessageHandler* handler) : ws_(ws), handler_(handler) {}

void WindowBase::InitRect(const Rect& rect) {
    std::lock_guard<std::mutex> g(stateLock_);
    // Width and height are at least 1, so {10,10,10,10} becomes {10,10,11,11}.
    windowRect_ = {rect.left, rect.top, rect.left + std::max(1, rect.Width()), rect.top + std::max(1, rect.Height())};
}

bool WindowBase::SendCreate() {
    // A handler that answers WM_CREATE with -1 refuses the window, which is then destroyed.
    if (SendMessage(WM_CREATE, 0, 0) == -1) {
        Destroy();
        return false;
    }
    // The handler may also have destroyed the window during WM_CREATE, which leaves id_ at 0.
    return id_ != 0;
}

void WindowBase::EndMessages() {
    EventLoop& loop = ws_.Loop();
    // Timers are killed before the destroy messages, so none fires during or after them.
    for (auto& [id, timer] : timers_) loop.KillTimer(timer);
    timers_.clear();
    CancelHover();
    SendMessage(WM_DESTROY, 0, 0);
    SendMessage(WM_NCDESTROY, 0, 0);
}

void WindowBase::Forget() {
    // With id_ cleared, SendMessage and PostMessage do nothing.
    id_ = 0;
    std::lock_guard<std::mutex> g(stateLock_);
    visible_ = false;
}

LRESULT WindowBase::SendMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (!id_) return 0;
    return handler_ ? handler_->HandleMessage(msg, wParam, lParam) : DefWindowProc(msg, wParam, lParam);
}

void WindowBase::PostMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (id_) ws_.PostMessage(id_, msg, wParam, lParam);
}

void WindowBase::DeliverFromAnyThread(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    // On the loop thread the handler runs at once; from any other thread the message is queued so
    // that the handler still runs on the loop thread.
    if (ws_.Loop().IsLoopThread())
        SendMessage(msg, wParam, lParam);
    else
        PostMessage(msg, wParam, lParam);
}

void WindowBase::WakeUiThread() {
    // An empty task only wakes a sleeping loop; the loop thread itself needs no wake.
    if (!ws_.Loop().IsLoopThread()) ws_.Loop().Post({});
}

LRESULT WindowBase::DefWindowProc(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CLOSE: Destroy(); return 0;
        // The whole window counts as client area.
        case WM_NCHITTEST: return HTCLIENT;
        // The low word of lParam carries the hit-test code; returning 1 tells the caller that the
        // cursor is set.
        case WM_SETCURSOR: SetCursor(CursorForHitTest(LoWord(static_cast<uintptr_t>(lParam)))); return 1;
        case WM_NCLBUTTONDOWN:
            // wParam is the hit-test code and lParam the screen point where the move or resize
            // starts.
            StartMoveResize(static_cast<LRESULT>(wParam), Point{GetXLParam(lParam), GetYLParam(lParam)});
            return 0;
        case WM_NCACTIVATE: return 1;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are masked off before matching.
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

// ---- State -----------------------------------------------------------------

bool WindowBase::IsVisible() const {
    std::lock_guard<std::mutex> g(stateLock_);
    // A forgotten window (id_ 0) is never visible.
    return id_ != 0 && visible_;
}

bool WindowBase::IsIconic() const {
    std::lock_guard<std::mutex> g(stateLock_);
    return iconic_;
}

bool WindowBase::IsZoomed() const {
    std::lock_guard<std::mutex> g(stateLock_);
    return zoomed_;
}

Rect WindowBase::GetWindowRect() const {
    std::lock_guard<std::mutex> g(stateLock_);
    return windowRect_;
}

Rect WindowBase::GetClientRect() const {
    std::lock_guard<std::mutex> g(stateLock_);
    // The client area is the window's size at the origin, with no frame subtracted.
    return {0, 0, windowRect_.Width(), windowRect_.Height()};
}

void WindowBase::GeometryChanged(const Rect& old, const Rect& now) {
    // Only a size change invalidates the whole client area and sends WM_SIZE, with SIZE_MAXIMIZED
    // while zoomed.
    if (now.Width() != old.Width() || now.Height() != old.Height()) {
        Invalidate();
        DeliverFromAnyThread(WM_SIZE, IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED, MakeLParam(now.Width(), now.Height()));
    }
    // id_ is checked again because the WM_SIZE handler may have destroyed the window.
    if (id_ && (now.left != old.left || now.top != old.top)) DeliverFromAnyThread(WM_MOVE, 0, MakeLParam(now.left, now.top));
}

void WindowBase::Place(int insertAfter, int x, int y, int cx, int cy, unsigned flags, Rect& old, Rect& now) {
    std::lock_guard<std::mutex> g(stateLock_);
    old = windowRect_;
    now = old;
    // The offset keeps the size: moving {10,10,110,60} to (30,40) gives {30,40,130,90}.
    if (!(flags & SWP_NOMOVE)) now = Offset(now, x - old.left, y - old.top);
    if (!(flags & SWP_NOSIZE)) {
        now.right = now.left + std::max(1, cx);
        now.bottom = now.top + std::max(1, cy);
    }
    windowRect_ = now;
    // Only the two topmost markers change topmost_; other insert-after values leave it as it is.
    if (!(flags & SWP_NOZORDER) && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST))
        topmost_ = insertAfter == HWND_TOPMOST;
}

void WindowBase::AfterPlacement(const Rect& old, const Rect& now, unsigned flags) {
    // Place holds stateLock_, while this step sends messages without it, so handlers may call the
    // state getters. Showing comes before hiding, and activation goes only to visible windows that
    // are not override-redirect.
    if (flags & SWP_SHOWWINDOW) ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    if (!(flags & SWP_NOACTIVATE) && IsVisible() && !style_.overrideRedirect) ws_.SetForegroundWindow(id_);
    GeometryChanged(old, now);
    WakeUiThread();
}

// ---- Painting ----------------------------------------------------------------

void WindowBase::Invalidate(const Rect* rect) {
    {
        std::lock_guard<std::mutex> g(stateLock_);
        Rect client{0, 0, windowRect_.Width(), windowRect_.Height()};
        // The rectangle is clipped to the client area; a null rectangle invalidates all of it.
        Rect r = rect ? Intersect(*rect, client) : client;
        invalid_ = Union(invalid_, r);
    }
    WakeUiThread();
}

bool WindowBase::GetUpdateRect(Rect& out) const {
    std::lock_guard<std::mutex> g(stateLock_);
    out = invalid_;
    return !invalid_.IsEmpty();
}

void WindowBase::PaintIfInvalid() {
    {
        std::lock_guard<std::mutex> g(stateLock_);
        if (!visible_ || iconic_ || invalid_.IsEmpty()) return;
        // The invalid area moves to paintRect_ and is cleared before WM_PAINT, so invalidations
        // made while painting collect for the next pass.
        paintRect_ = invalid_;
        invalid_ = {};
    }
    SendMessage(WM_PAINT, 0, 0);
    paintRect_ = {};
}

bool WindowBase::PaintPass(WindowSystem& ws, const std::vector<WindowId>& ids) {
    bool again = false;
    for (WindowId id : ids) {
        if (auto* w = static_cast<WindowBase*>(ws.FindWindow(id))) {
            w->PaintIfInvalid();
            Rect r;
            // The window is looked up again because painting may destroy it; it returns true when
            // the window is still visible and invalid again, so the caller runs another pass.
            if (ws.FindWindow(id) && w->IsVisible() && w->GetUpdateRect(r)) again = true;
        }
    }
    return again;
}

// ---- Timers, tracking, focus ---------------------------------------------

bool WindowBase::SetTimer(uintptr_t id, uint32_t ms) {
    if (!id_) return false;
    EventLoop& loop = ws_.Loop();
    // From another thread the call is posted and the window found again by id, so a window
    // destroyed meanwhile is skipped; true is returned before the timer exists.
    if (!loop.IsLoopThread()) {
        WindowId self = id_;
        WindowSystem* ws = &ws_;
        loop.Post([ws, self, id, ms] {
            if (NativeWindow* w = ws->FindWindow(self)) w->SetTimer(id, ms);
        });
        return true;
    }
    auto it = timers_.find(id);
    // Setting an id that is already in use replaces its timer.
    if (it != timers_.end()) loop.KillTimer(it->second);
    // Windows raises shorter periods to USER_TIMER_MINIMUM.
    uint32_t period = std::max<uint32_t>(ms, 10);
    // The repeating timer sends WM_TIMER with the timer id as wParam.
    EventLoop::TimerId t = loop.AddTimer(period, [this, id] { SendMessage(WM_TIMER, id, 0); }, true);
    if (!t) return false;
    timers_[id] = t;
    return true;
}

bool WindowBase::KillTimer(uintptr_t id) {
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

void WindowBase::TrackMouseEvent(unsigned flags, uint32_t hoverMs) {
    // Flags add up across calls; only hover and leave are kept.
    trackFlags_ |= flags & (TME_HOVER | TME_LEAVE);
    // A period of zero means kDefaultHoverMs.
    hoverMs_ = hoverMs ? hoverMs : kDefaultHoverMs;
    if (flags & TME_HOVER) {
        hoverAnchor_ = lastPointer_;
        StartHoverTimer();
    }
}

void WindowBase::StartHoverTimer() {
    EventLoop& loop = ws_.Loop();
    if (hoverTimer_) loop.KillTimer(hoverTimer_);
    hoverTimer_ = loop.AddTimer(hoverMs_, [this] {
        // The timer fires once; clearing TME_HOVER means each TrackMouseEvent yields at most one
        // WM_MOUSEHOVER.
        hoverTimer_ = 0;
        if (!(trackFlags_ & TME_HOVER)) return;
        trackFlags_ &= ~TME_HOVER;
        SendMessage(WM_MOUSEHOVER, lastKeyState_, MakeLParam(lastPointer_.x, lastPointer_.y));
    }, false);
}

void WindowBase::CancelHover() {
    if (hoverTimer_) ws_.Loop().KillTimer(hoverTimer_);
    hoverTimer_ = 0;
}

void WindowBase::OnPointerMoved(Point client, WPARAM keyState) {
    lastPointer_ = client;
    lastKeyState_ = keyState;
    // The hover clock restarts whenever the pointer leaves the 4 x 4 hover
    // rectangle around where it last settled.
    if ((trackFlags_ & TME_HOVER) && (std::abs(client.x - hoverAnchor_.x) > 2 || std::abs(client.y - hoverAnchor_.y) > 2)) {
        hoverAnchor_ = client;
        StartHoverTimer();
    }
}

void WindowBase::OnPointerLeft() {
    // (-1,-1) marks the pointer as outside the window.
    lastPointer_ = {-1, -1};
    if (!(trackFlags_ & TME_LEAVE)) return;
    // Leaving ends all tracking, so hover and leave must be requested again.
    trackFlags_ = 0;
    CancelHover();
    SendMessage(WM_MOUSELEAVE, 0, 0);
}

void WindowBase::OnFocusChanged(bool in) {
    // A repeated report of the same focus state sends nothing.
    if (focused_ == in) return;
    focused_ = in;
    WindowId self = id_;
    SendMessage(in ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
    // The WM_SETFOCUS or WM_KILLFOCUS handler may have destroyed the window, so WM_ACTIVATE goes
    // out only if it still exists.
    if (ws_.FindWindow(self)) SendMessage(WM_ACTIVATE, in ? 1 : 0, 0);
}

WindowBase::ShowChange WindowBase::RecordShow(int cmd) {
    std::lock_guard<std::mutex> g(stateLock_);
    const ShowChange before{visible_, iconic_};
    if (cmd == SW_HIDE) {
        visible_ = false;
    } else {
        visible_ = true;
        // Any show command other than a minimizing one clears the iconic state.
        iconic_ = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED;
    }
    // Returns the state before the change, for the caller to compare with the new one.
    return before;
}

void WindowBase::ZoomByHand(bool on) {
    Rect target;
    {
        std::lock_guard<std::mutex> g(stateLock_);
        if (zoomed_ == on) return;
        zoomed_ = on;
        // The restore rectangle is saved only when zooming in; zooming out returns to it.
        if (on) restoreRect_ = windowRect_;
        target = on ? ws_.WorkArea() : restoreRect_;
    }
    // The window is placed after the lock is released, with no z-order change and no activation.
    SetWindowPos(HWND_TOP, target.left, target.top, target.Width(), target.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace platform
