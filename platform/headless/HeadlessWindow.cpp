/*
 * A window that needs no display, built on WindowBase. Create and Destroy register it with and
 * remove it from HeadlessWindowSystem. Show and placement calls update the recorded state and the
 * system's stacking and focus. Painting fills an in-memory buffer, and each present is counted and
 * its area recorded.
 */
#include "platform/headless/HeadlessWindow.h"

#include <algorithm>

#include "platform/headless/HeadlessWindowSystem.h"

namespace platform {

HeadlessWindow::HeadlessWindow(HeadlessWindowSystem& ws, IMessageHandler* handler) : WindowBase(ws, handler), hws_(ws) {}

HeadlessWindow::~HeadlessWindow() { Destroy(); }

bool HeadlessWindow::Create(const std::string& title, const WindowStyle& style, const Rect& rect, WindowId) {
    if (id_) return false;
    style_ = style;
    title_ = title;
    topmost_ = style.topmost;
    InitRect(rect);
    // The window is registered before WM_CREATE goes out, so lookups by id made from the create
    // handler already find it.
    id_ = hws_.NextId();
    hws_.Register(this);
    return SendCreate();
}

void HeadlessWindow::Destroy() {
    // destroying_ stops a nested Destroy, for example one made from a WM_DESTROY handler, from
    // running the teardown a second time.
    if (!id_ || destroying_) return;
    destroying_ = true;
    EndMessages();
    hws_.Unregister(this);
    buffer_.reset();
    Forget();
    destroying_ = false;
}

// The state changes of ShowWindow as the X11 window makes them without a
// window manager: shown, hidden, minimised (iconic), maximised to the work
// area and restored.
bool HeadlessWindow::ShowWindow(int cmd) {
    if (!id_) return false;
    const auto [wasVisible, wasIconic] = RecordShow(cmd);
    if (cmd == SW_HIDE) {
        // Hiding a window that is already hidden sends nothing and returns false, because
        // ShowWindow reports the visibility before the call.
        if (!wasVisible) return false;
        CancelHover();
        DeliverFromAnyThread(WM_SHOWWINDOW, 0, 0);
        return true;
    }
    if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED) {
        DeliverFromAnyThread(WM_SIZE, SIZE_MINIMIZED, 0);
        return wasVisible;
    }
    if (cmd == SW_SHOWMAXIMIZED) ZoomByHand(true);
    // Restoring a minimised window only brings it back and keeps it maximised; the saved rectangle
    // is used only when the window was not iconic.
    if (cmd == SW_RESTORE && IsZoomed() && !wasIconic) ZoomByHand(false);
    if (!wasVisible || wasIconic) {
        hws_.Raise(id_);
        Invalidate();
        if (!wasVisible) DeliverFromAnyThread(WM_SHOWWINDOW, 1, 0);
    }
    // Override-redirect windows and the no-activate commands are shown without taking the
    // foreground.
    const bool activate = cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && !style_.overrideRedirect;
    if (activate) hws_.SetForegroundWindow(id_);
    WakeUiThread();
    return wasVisible;
}

bool HeadlessWindow::SetWindowPos(int insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    if (!id_) return false;
    Rect old, now;
    Place(insertAfter, x, y, cx, cy, flags, old, now);
    // HWND_NOTOPMOST leaves the stacking as it is, HWND_BOTTOM moves the window to the bottom, and
    // any other insertAfter, HWND_TOPMOST included, raises it to the top.
    if (!(flags & SWP_NOZORDER) && insertAfter != HWND_NOTOPMOST) hws_.Raise(id_, insertAfter != HWND_BOTTOM);
    AfterPlacement(old, now, flags);
    return true;
}

bool HeadlessWindow::IsTopmost() const {
    std::lock_guard<std::mutex> g(stateLock_);
    return topmost_;
}

void HeadlessWindow::SetFocus() {
    if (id_) hws_.SetForegroundWindow(id_);
}

PixelBuffer& HeadlessWindow::BackBuffer() {
    Rect c = GetClientRect();
    // The buffer is made anew, losing its pixels, whenever the client size differs from the
    // buffer's size.
    if (!buffer_ || buffer_->Width() != c.Width() || buffer_->Height() != c.Height())
        buffer_ = std::make_unique<PixelBuffer>(c.Width(), c.Height());
    return *buffer_;
}

void HeadlessWindow::Present(const Rect& rect) {
    if (!id_ || !buffer_ || !buffer_->Ok()) return;
    ++presents_;
    // Only the part of rect inside the client area is added to the presented union.
    presented_ = Union(presented_, Intersect(rect, GetClientRect()));
}

void HeadlessWindow::SetCapture() {
    if (id_) hws_.SetCaptureWindow(id_);
}

void HeadlessWindow::ReleaseCapture() { hws_.SetCaptureWindow(0); }

void HeadlessWindow::StartMoveResize(LRESULT ht, Point at) {
    if (ht == HTCAPTION) hws_.BeginMove(this, at);
}

}  // namespace platform
