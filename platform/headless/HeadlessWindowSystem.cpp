/*
 * Simulates a window system in memory. Windows are kept in an id map and a bottom-to-top stack,
 * and a before-wait hook on the loop paints the invalid ones. Injected pointer and key actions
 * become the message sequences a real back-end sends. Pointer input is redirected by capture and
 * by a caption move in progress, and it tracks the window under the pointer for leave notices.
 * Unregister clears every reference to a window, so later injections cannot reach it.
 */
#include "platform/headless/HeadlessWindowSystem.h"

#include <algorithm>
#include <cstdlib>

#include "platform/headless/HeadlessWindow.h"

namespace platform {

namespace {

// The same double-click rule as the X11 back-end.
constexpr uint64_t kDoubleClickMs = 500;
// Example: a first press at screen (100,100) and a second at (102,98) stay within the slop,
// because each axis differs by at most 2 pixels.
constexpr int kDoubleClickSlop = 2;

struct ButtonMessages {
    uint32_t down, up, dbl;
    WPARAM bit;
};
// Indexed by MouseButton's value, so the entries must stay in the order Left, Middle, Right.
constexpr ButtonMessages kButtonMessages[] = {
    {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, MK_LBUTTON},
    {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, MK_MBUTTON},
    {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON},
};

}  // namespace

HeadlessWindowSystem::HeadlessWindowSystem(EventLoop& loop, Size screen) : loop_(loop), screen_(screen) {
    // Painting runs just before the loop waits, so the invalidations of a whole pass are painted
    // once, at its end.
    loop_.SetBeforeWait([this] { PaintInvalidWindows(); });
}

// The hook captures this, so it is cleared before the system is gone.
HeadlessWindowSystem::~HeadlessWindowSystem() { loop_.SetBeforeWait(nullptr); }

std::unique_ptr<NativeWindow> HeadlessWindowSystem::NewWindow(IMessageHandler* handler) {
    return std::make_unique<HeadlessWindow>(*this, handler);
}

void HeadlessWindowSystem::Register(HeadlessWindow* w) {
    windows_[w->Id()] = w;
    stack_.push_back(w->Id());
}

void HeadlessWindowSystem::Unregister(HeadlessWindow* w) {
    const WindowId id = w->Id();
    windows_.erase(id);
    stack_.erase(std::remove(stack_.begin(), stack_.end(), id), stack_.end());
    if (capture_ == id) SetCaptureWindow(0);
    if (foreground_ == id) foreground_ = 0;
    if (pointerIn_ == id) pointerIn_ = 0;
    if (move_.window == id) move_ = {};
    if (lastClick_.window == id) lastClick_ = {};
}

HeadlessWindow* HeadlessWindowSystem::Find(WindowId w) const {
    auto it = windows_.find(w);
    return it == windows_.end() ? nullptr : it->second;
}

NativeWindow* HeadlessWindowSystem::FindWindow(WindowId w) const { return Find(w); }

bool HeadlessWindowSystem::SetForegroundWindow(WindowId w) {
    HeadlessWindow* next = Find(w);
    if (!next || !next->IsVisible()) return false;
    if (foreground_ == w) return true;
    const WindowId old = foreground_;
    foreground_ = w;
    // The old window loses focus before the new one gains it, and each is looked up by id when its
    // turn comes.
    if (HeadlessWindow* prev = Find(old)) prev->OnFocusChanged(false);
    if (HeadlessWindow* now = Find(w)) now->OnFocusChanged(true);
    return true;
}

void HeadlessWindowSystem::SetCaptureWindow(WindowId w) {
    if (w == capture_) return;
    const WindowId old = capture_;
    capture_ = w;
    // Only the window losing the capture is told, and lParam names the new holder, which is 0 on
    // release.
    if (old) SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(w));
}

void HeadlessWindowSystem::BeginMove(HeadlessWindow* w, Point pointerScreen) {
    const Rect r = w->GetWindowRect();
    move_ = {w->Id(), pointerScreen, {r.left, r.top}};
}

void HeadlessWindowSystem::Raise(WindowId w, bool top) {
    stack_.erase(std::remove(stack_.begin(), stack_.end(), w), stack_.end());
    stack_.insert(top ? stack_.end() : stack_.begin(), w);
}

// Topmost windows lie above the others; within each, the stacking order.
NativeWindow* HeadlessWindowSystem::WindowAt(Point screen) const {
    // Example: a topmost window at the bottom of the stack still wins over a normal window raised
    // above it at the same point.
    for (bool topmost : {true, false})
        for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
            HeadlessWindow* w = Find(*it);
            if (w && w->IsTopmost() == topmost && w->IsVisible() && !w->IsIconic() && w->GetWindowRect().Contains(screen))
                return w;
        }
    return nullptr;
}

void HeadlessWindowSystem::WatchOutsidePresses(WindowId w) { AddOutsideWatcher(w); }

void HeadlessWindowSystem::PostOutsidePresses(WindowId pressed, Point screen) { TellOutsidePress(screen, pressed); }

// Once per loop pass, before it blocks: one paint per invalid window.
void HeadlessWindowSystem::PaintInvalidWindows() {
    std::vector<WindowId> ids;
    for (const auto& [id, w] : windows_) ids.push_back(id);
    // An empty task is posted when a window was invalidated again while painting, so the loop
    // makes another pass instead of blocking, and the hook paints that window then.
    if (WindowBase::PaintPass(*this, ids)) loop_.Post({});
}

// ---- Injected input --------------------------------------------------------

HeadlessWindow* HeadlessWindowSystem::Target(WindowId w, Point client, Point& targetClient) {
    HeadlessWindow* aimed = Find(w);
    if (!aimed) return nullptr;
    // pointer_ records the screen point computed from the window aimed at, even when capture sends
    // the message elsewhere.
    pointer_ = aimed->ClientToScreen(client);
    targetClient = client;
    if (capture_) {
        if (HeadlessWindow* c = Find(capture_)) {
            targetClient = c->ScreenToClient(pointer_);
            return c;
        }
    }
    return aimed;
}

void HeadlessWindowSystem::MoveTo(WindowId w, Point client) {
    Point at;
    HeadlessWindow* target = Target(w, client, at);
    if (!target) return;
    // During a caption move the window follows the pointer and no mouse message is sent. For
    // example, start.x 100, grab.x 500 and pointer.x 520 give a new left of 120.
    if (move_.window) {
        if (HeadlessWindow* moving = Find(move_.window))
            moving->SetWindowPos(HWND_TOP, move_.start.x + pointer_.x - move_.grab.x, move_.start.y + pointer_.y - move_.grab.y,
                                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Crossing from one of our windows into another: the first one is left.
    if (pointerIn_ && pointerIn_ != target->Id() && pointerIn_ != capture_)
        if (HeadlessWindow* left = Find(pointerIn_)) left->OnPointerLeft();
    pointerIn_ = target->Id();
    const WindowId id = target->Id();
    // While a window holds the capture, the hit test and cursor query are skipped and every move
    // is a client move, even outside the window.
    if (!capture_) {
        const LRESULT ht = target->SendMessage(WM_NCHITTEST, 0, MakeLParam(pointer_.x, pointer_.y));
        // A handler may destroy the target, so its id is checked again after every send before the
        // window is used.
        if (!Find(id)) return;
        target->SendMessage(WM_SETCURSOR, id, MakeLParam(static_cast<int>(ht), WM_MOUSEMOVE));
        if (!Find(id)) return;
        // Over a non-client part the client hover ends, and WM_NCMOUSEMOVE goes out in screen
        // coordinates instead of WM_MOUSEMOVE.
        if (ht != HTCLIENT) {
            target->OnPointerLeft();
            if (Find(id)) target->SendMessage(WM_NCMOUSEMOVE, static_cast<WPARAM>(ht), MakeLParam(pointer_.x, pointer_.y));
            return;
        }
    }
    target->OnPointerMoved(at, buttons_);
    if (Find(id)) target->SendMessage(WM_MOUSEMOVE, buttons_, MakeLParam(at.x, at.y));
}

void HeadlessWindowSystem::LeaveWindows() {
    if (HeadlessWindow* left = Find(pointerIn_); left && pointerIn_ != capture_) left->OnPointerLeft();
    pointerIn_ = 0;
}

void HeadlessWindowSystem::Button(WindowId w, Point client, MouseButton button, bool press) {
    const ButtonMessages& m = kButtonMessages[static_cast<int>(button)];
    // Releasing the left button ends a caption move, and that release is delivered to no window.
    if (!press && button == MouseButton::Left && move_.window) {
        move_ = {};
        buttons_ &= ~m.bit;
        return;
    }
    Point at;
    HeadlessWindow* target = Target(w, client, at);
    if (!target) return;
    const WindowId id = target->Id();
    buttons_ = press ? (buttons_ | m.bit) : (buttons_ & ~m.bit);
    // Outside-press watchers other than the target are told before the target sees the press.
    if (press) PostOutsidePresses(id, pointer_);
    // Only left presses and releases are hit-tested. A non-client left press becomes
    // WM_NCLBUTTONDOWN, and a non-client left release is dropped.
    if (!capture_ && button == MouseButton::Left) {
        const LRESULT ht = target->SendMessage(WM_NCHITTEST, 0, MakeLParam(pointer_.x, pointer_.y));
        if (!Find(id)) return;
        if (ht != HTCLIENT) {
            if (press) target->SendMessage(WM_NCLBUTTONDOWN, static_cast<WPARAM>(ht), MakeLParam(pointer_.x, pointer_.y));
            return;
        }
    }
    uint32_t msg = press ? m.down : m.up;
    if (press) {
        const uint64_t now = MonotonicMs();
        // Example: two left presses on the same window at screen (10,10) and then (12,9), 300 ms
        // apart, give WM_LBUTTONDOWN and then WM_LBUTTONDBLCLK, if its style allows double clicks.
        const bool dbl = target->Style().doubleClicks && lastClick_.window == id && lastClick_.button == button &&
                         now - lastClick_.ms <= kDoubleClickMs && std::abs(pointer_.x - lastClick_.at.x) <= kDoubleClickSlop &&
                         std::abs(pointer_.y - lastClick_.at.y) <= kDoubleClickSlop;
        if (dbl) {
            msg = m.dbl;
            // Clearing lastClick_ makes a third quick press a plain down again, not another double
            // click.
            lastClick_ = {};
        } else {
            lastClick_ = {id, button, now, pointer_};
        }
    }
    target->SendMessage(msg, buttons_, MakeLParam(at.x, at.y));
}

void HeadlessWindowSystem::Press(WindowId w, Point client, MouseButton button) { Button(w, client, button, true); }

void HeadlessWindowSystem::Release(WindowId w, Point client, MouseButton button) { Button(w, client, button, false); }

void HeadlessWindowSystem::Click(WindowId w, Point client, MouseButton button) {
    MoveTo(w, client);
    Press(w, client, button);
    Release(w, client, button);
}

void HeadlessWindowSystem::PressOnDesktop(Point screen) {
    // Capture is a pointer grab: the press goes to the capture window.
    if (capture_) {
        ButtonAtScreen(screen, MouseButton::Left, true);
        return;
    }
    // Without capture, a desktop press first ends hover in whichever of our windows the pointer
    // was in.
    LeaveWindows();
    DesktopButton(screen, MouseButton::Left, true);
}

void HeadlessWindowSystem::DesktopButton(Point screen, MouseButton button, bool press) {
    pointer_ = screen;
    const WPARAM bit = kButtonMessages[static_cast<int>(button)].bit;
    buttons_ = press ? (buttons_ | bit) : (buttons_ & ~bit);
    if (press) PostOutsidePresses(0, screen);
}

// lParam as Windows packs it: repeat count 1, then the up bits.
void HeadlessWindowSystem::KeyDown(WindowId w, uint32_t vk, char16_t typed) {
    HeadlessWindow* target = Find(w);
    if (!target) return;
    if (vk) target->SendMessage(WM_KEYDOWN, vk, 1);
    // WM_CHAR is sent only if the window is still registered after the WM_KEYDOWN handler.
    if (typed && Find(w)) target->SendMessage(WM_CHAR, typed, 1);
}

void HeadlessWindowSystem::KeyUp(WindowId w, uint32_t vk) {
    // Bits 30 and 31 mark the key as previously down and now being released.
    if (HeadlessWindow* target = Find(w); target && vk) target->SendMessage(WM_KEYUP, vk, 1 | (1L << 30) | (1L << 31));
}

void HeadlessWindowSystem::Key(WindowId w, uint32_t vk, char16_t typed) {
    KeyDown(w, vk, typed);
    KeyUp(w, vk);
}

void HeadlessWindowSystem::MoveToScreen(Point screen) {
    NativeWindow* w = capture_ ? Find(capture_) : WindowAt(screen);
    // A caption move in progress overrides both capture and the window under the point, so the
    // moving window keeps following the pointer.
    if (move_.window) w = Find(move_.window);
    if (!w) {
        pointer_ = screen;
        // With no window at the point, the pointer is only recorded and the window it was in is
        // left; no message is sent for the desktop.
        LeaveWindows();
        return;
    }
    MoveTo(w->Id(), w->ScreenToClient(screen));
}

void HeadlessWindowSystem::ButtonAtScreen(Point screen, MouseButton button, bool press) {
    NativeWindow* w = capture_ ? Find(capture_) : WindowAt(screen);
    if (move_.window) w = Find(move_.window);
    if (w)
        Button(w->Id(), w->ScreenToClient(screen), button, press);
    else
        DesktopButton(screen, button, press);
}

}  // namespace platform
