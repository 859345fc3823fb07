#include "platform/win32/Win32Window.h"

#include <algorithm>

#include "platform/win32/GdiHandles.h"
#include "platform/win32/RegistryStore.h"
#include "platform/win32/Win32WindowSystem.h"
#include "platform/win32/WindowHandle.h"

namespace platform {

namespace {

using win32::HwndOf;
using win32::IdOf;

constexpr WPARAM kKeyStateBits = MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON;

// Client button messages: the double click of a window that does not ask
// for double clicks is the plain press it would be without CS_DBLCLKS.
struct ButtonMessages {
    uint32_t down, up, dbl;
};
constexpr ButtonMessages kButtons[] = {
    {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
    {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
    {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
};

// Presses of the right and middle buttons on the caption or a border reach
// the window as client presses, as they do on X11, where only the left
// button asks the hit test.
struct NonClientButton {
    UINT native;
    uint32_t client;
};
constexpr NonClientButton kNonClientButtons[] = {
    {WM_NCRBUTTONDOWN, WM_RBUTTONDOWN}, {WM_NCRBUTTONUP, WM_RBUTTONUP}, {WM_NCRBUTTONDBLCLK, WM_RBUTTONDOWN},
    {WM_NCMBUTTONDOWN, WM_MBUTTONDOWN}, {WM_NCMBUTTONUP, WM_MBUTTONUP}, {WM_NCMBUTTONDBLCLK, WM_MBUTTONDOWN},
};

// The system cursor of a kind. IDC_* are integer resource ids, the same for
// the W functions as for the A ones they are spelt for.
HCURSOR SystemCursor(CursorKind kind) {
    LPCSTR id = IDC_ARROW;
    switch (kind) {
        case CursorKind::Arrow: id = IDC_ARROW; break;
        case CursorKind::Hand: id = IDC_HAND; break;
        case CursorKind::IBeam: id = IDC_IBEAM; break;
        case CursorKind::Wait: id = IDC_WAIT; break;
        case CursorKind::SizeWE: id = IDC_SIZEWE; break;
        case CursorKind::SizeNS: id = IDC_SIZENS; break;
        case CursorKind::SizeNWSE: id = IDC_SIZENWSE; break;
        case CursorKind::SizeNESW: id = IDC_SIZENESW; break;
        case CursorKind::SizeAll: id = IDC_SIZEALL; break;
    }
    return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(id));
}

WPARAM KeyStateNow() {
    WPARAM k = 0;
    if (GetKeyState(VK_LBUTTON) < 0) k |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0) k |= MK_RBUTTON;
    if (GetKeyState(VK_MBUTTON) < 0) k |= MK_MBUTTON;
    if (GetKeyState(VK_SHIFT) < 0) k |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) k |= MK_CONTROL;
    return k;
}

Point PointOf(LPARAM l) { return {GetXLParam(l), GetYLParam(l)}; }

}  // namespace

Win32Window::Win32Window(Win32WindowSystem& ws, IMessageHandler* handler) : WindowBase(ws, handler), wws_(ws) {}

Win32Window::~Win32Window() { Destroy(); }

bool Win32Window::Create(const std::string& title, const WindowStyle& style, const Rect& rect, WindowId owner) {
    if (id_ || !ws_.Ok()) return false;
    style_ = style;
    topmost_ = style.topmost;
    DWORD ex = 0;
    if (style.layered) ex |= WS_EX_LAYERED;
    if (style.topmost) ex |= WS_EX_TOPMOST;
    // No taskbar button: where X11 sets skip-taskbar, and for the kinds its
    // window managers never list.
    if (style.skipTaskbar || style.kind == WindowKind::PopupMenu || style.kind == WindowKind::Tooltip)
        ex |= WS_EX_TOOLWINDOW;
    // Past the window manager on X11: never activated by a click here.
    if (style.overrideRedirect) ex |= WS_EX_NOACTIVATE;
    const int w = std::max(1, rect.Width());
    const int h = std::max(1, rect.Height());
    const std::wstring wideTitle = win32::WideFromUtf8(title);
    const HWND hwnd = CreateWindowExW(ex, Win32WindowSystem::kClassName, wideTitle.c_str(), WS_POPUP | WS_CLIPCHILDREN,
                                      rect.left, rect.top, w, h, owner ? HwndOf(owner) : nullptr, nullptr,
                                      GetModuleHandleW(nullptr), this);
    if (!hwnd) return false;
    hwnd_ = hwnd;
    id_ = IdOf(hwnd);
    InitRect(rect);
    wws_.Register(this);
    return SendCreate();
}

void Win32Window::Destroy() {
    if (!id_ || destroying_) return;
    destroying_ = true;
    EndMessages();
    wws_.Unregister(this);
    buffer_.reset();
    const HWND h = hwnd_;
    // What the system sends while the window goes is no longer ours; owned
    // windows go first and tear themselves down (Teardown).
    SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
    DestroyWindow(h);
    Forget();
    destroying_ = false;
}

void Win32Window::Teardown() {
    destroying_ = true;
    EndMessages();
    wws_.Unregister(this);
    buffer_.reset();
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
    Forget();
    destroying_ = false;
}

// ---- Native messages ----------------------------------------------------

LRESULT CALLBACK Win32Window::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Until Create() has registered the window (WM_CREATE goes out after
    // that) and while it is being destroyed, the system's defaults apply.
    if (!self || !self->id_ || self->destroying_) return DefWindowProcW(hwnd, msg, wParam, lParam);
    return self->OnNative(msg, wParam, lParam);
}

// The one place where native messages become the platform's.
LRESULT Win32Window::OnNative(UINT msg, WPARAM wParam, LPARAM lParam) {
    const WindowId self = id_;
    switch (msg) {
        case WM_NCHITTEST: return SendMessage(WM_NCHITTEST, 0, lParam);
        case WM_SETCURSOR:
            if (reinterpret_cast<HWND>(wParam) != hwnd_) break;
            // The class has no cursor: a message left unanswered keeps ours.
            if (!SendMessage(WM_SETCURSOR, self, lParam) && wws_.FindWindow(self)) ApplyCursor();
            return TRUE;

        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK: OnClientMouse(msg, wParam, lParam); return 0;
        case WM_MOUSEWHEEL: SendMessage(WM_MOUSEWHEEL, wParam, lParam); return 0;
        case WM_MOUSELEAVE:
            leaveArmed_ = false;
            OnPointerLeft();
            return 0;
        case WM_NCMOUSEMOVE:
            // Leaving the client area for the caption ends client tracking.
            OnPointerLeft();
            if (wws_.FindWindow(self)) SendMessage(WM_NCMOUSEMOVE, wParam, lParam);
            return 0;
        case WM_NCLBUTTONDOWN: SendMessage(WM_NCLBUTTONDOWN, wParam, lParam); return 0;
        case WM_NCLBUTTONDBLCLK:
            SendMessage(style_.doubleClicks ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN, wParam, lParam);
            return 0;
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONUP:
        case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONUP:
        case WM_NCMBUTTONDBLCLK: OnNonClientButton(msg, lParam); return 0;
        case WM_CAPTURECHANGED:
            SendMessage(WM_CAPTURECHANGED, 0, static_cast<LPARAM>(IdOf(reinterpret_cast<HWND>(lParam))));
            return 0;

        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR: return SendMessage(msg, wParam, lParam);
        case WM_SETFOCUS: OnFocusChanged(true); return 0;
        case WM_KILLFOCUS: OnFocusChanged(false); return 0;

        // Geometry is recorded here; WM_MOVE and WM_SIZE come from WindowBase
        // as on every back-end, so the system's own are not made.
        case WM_WINDOWPOSCHANGED: OnPositionChanged(); return 0;
        case WM_SIZE: OnNativeSize(wParam); return 0;
        case WM_PAINT: OnNativePaint(); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_CLOSE: SendMessage(WM_CLOSE, 0, 0); return 0;
        case WM_SYSCOMMAND: return SendMessage(WM_SYSCOMMAND, wParam, lParam);
        case WM_COMMAND:
        case WM_CONTEXTMENU: return SendMessage(msg, wParam, lParam);
        case WM_DESTROY: Teardown(); return 0;
        default:
            // The program's own messages (2029 from a second start, ...).
            if (msg >= WM_USER) return SendMessage(msg, wParam, lParam);
            break;
    }
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

void Win32Window::OnClientMouse(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    const WindowId self = id_;
    const WPARAM keys = wParam & kKeyStateBits;
    if (msg == WM_MOUSEMOVE) {
        if (!leaveArmed_) {
            TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd_, 0};
            leaveArmed_ = ::TrackMouseEvent(&tme) != 0;
        }
        OnPointerMoved(PointOf(lParam), keys);
        if (wws_.FindWindow(self)) SendMessage(WM_MOUSEMOVE, keys, lParam);
        return;
    }
    for (const ButtonMessages& b : kButtons)
        if (msg == b.dbl && !style_.doubleClicks) msg = b.down;
    SendMessage(msg, keys, lParam);
}

void Win32Window::OnNonClientButton(uint32_t msg, LPARAM screenPoint) {
    for (const NonClientButton& b : kNonClientButtons) {
        if (b.native != msg) continue;
        const Point p = ScreenToClient(PointOf(screenPoint));
        SendMessage(b.client, KeyStateNow(), MakeLParam(p.x, p.y));
        return;
    }
}

void Win32Window::OnPositionChanged() {
    // A minimised window sits far off screen: its rectangle is not the one
    // it returns to.
    if (::IsIconic(hwnd_)) return;
    RECT r{};
    if (!::GetWindowRect(hwnd_, &r)) return;
    const Rect now{r.left, r.top, r.right, r.bottom};
    Rect old;
    {
        std::lock_guard<std::mutex> g(stateLock_);
        old = windowRect_;
        // Our own SetWindowPos recorded it already (Place).
        if (old == now) return;
        windowRect_ = now;
    }
    GeometryChanged(old, now);
}

// Minimised and restored by the system (the taskbar, Win+D).
void Win32Window::OnNativeSize(WPARAM kind) {
    bool minimised = false, restored = false;
    {
        std::lock_guard<std::mutex> g(stateLock_);
        if (kind == SIZE_MINIMIZED && visible_ && !iconic_) minimised = iconic_ = true;
        else if (kind != SIZE_MINIMIZED && iconic_) {
            iconic_ = false;
            restored = true;
        }
    }
    if (minimised) SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
    if (restored) Invalidate();
}

// Shown again after being covered: the back buffer still holds the pixels.
void Win32Window::OnNativePaint() {
    PAINTSTRUCT ps{};
    const HDC dc = ::BeginPaint(hwnd_, &ps);
    const Rect r{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom};
    const Rect c = GetClientRect();
    if (dc && !style_.layered) {
        if (bufferValid_ && buffer_ && buffer_->Width() == c.Width() && buffer_->Height() == c.Height())
            BitBlt(dc, r.left, r.top, r.Width(), r.Height(), buffer_->Dc(), r.left, r.top, SRCCOPY);
        else
            Invalidate(&r);
    }
    EndPaint(hwnd_, &ps);
}

LRESULT Win32Window::DefWindowProc(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
            return hwnd_ ? DefWindowProcW(hwnd_, msg, wParam, lParam) : 0;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                case SC_MINIMIZE:
                case SC_MAXIMIZE:
                case SC_RESTORE:
                case SC_MOVE:
                case SC_SIZE: return WindowBase::DefWindowProc(msg, wParam, lParam);
                // Frameless windows have no window menu to open.
                case SC_KEYMENU: return 0;
                default: return hwnd_ ? DefWindowProcW(hwnd_, msg, wParam, lParam) : 0;
            }
        default: return WindowBase::DefWindowProc(msg, wParam, lParam);
    }
}

// The system's move and size loops, entered as a press on the caption or a
// border enters them (SC_MOVE + HTCAPTION, SC_SIZE + WMSZ_*), without the
// WM_SYSCOMMAND round trip through the window object that asked.
void Win32Window::StartMoveResize(LRESULT ht, Point at) {
    WPARAM command;
    if (ht == HTCAPTION)
        command = SC_MOVE | static_cast<WPARAM>(HTCAPTION);
    else if (ht >= HTLEFT && ht <= HTBOTTOMRIGHT)
        command = SC_SIZE | static_cast<WPARAM>(ht - HTLEFT + WMSZ_LEFT);
    else
        return;
    if (hwnd_) DefWindowProcW(hwnd_, WM_SYSCOMMAND, command, MakeLParam(at.x, at.y));
}

// ---- Visibility and placement ------------------------------------------

bool Win32Window::ShowWindow(int cmd) {
    if (!id_) return false;
    const auto [wasVisible, wasIconic] = RecordShow(cmd);
    if (cmd == SW_HIDE) {
        if (!wasVisible) return false;
        ::ShowWindow(hwnd_, SW_HIDE);
        CancelHover();
        SendMessage(WM_SHOWWINDOW, 0, 0);
        return true;
    }
    if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED) {
        ::ShowWindow(hwnd_, cmd);
        SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
        return wasVisible;
    }
    if (cmd == SW_SHOWMAXIMIZED) ZoomByHand(true);
    if (cmd == SW_RESTORE && IsZoomed() && !wasIconic) ZoomByHand(false);
    const bool activate = cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && !style_.overrideRedirect;
    if (!wasVisible || wasIconic) {
        if (wasIconic)
            ::ShowWindow(hwnd_, activate ? SW_RESTORE : SW_SHOWNOACTIVATE);
        else
            ::ShowWindow(hwnd_, activate ? SW_SHOW : SW_SHOWNA);
        Invalidate();
        if (!wasVisible) SendMessage(WM_SHOWWINDOW, 1, 0);
    }
    if (activate && hwnd_) ::SetForegroundWindow(hwnd_);
    return wasVisible;
}

bool Win32Window::SetWindowPos(int insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    if (!id_) return false;
    Rect old, now;
    Place(insertAfter, x, y, cx, cy, flags, old, now);
    // Showing, hiding and activation are AfterPlacement's, as elsewhere.
    const UINT nativeFlags =
        SWP_NOACTIVATE | (flags & (SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED));
    // The insert-after values are the system's own numbers.
    const HWND after = reinterpret_cast<HWND>(static_cast<intptr_t>(insertAfter));
    ::SetWindowPos(hwnd_, after, now.left, now.top, now.Width(), now.Height(), nativeFlags);
    AfterPlacement(old, now, flags);
    return true;
}

void Win32Window::SetTitle(const std::string& title) {
    if (hwnd_) SetWindowTextW(hwnd_, win32::WideFromUtf8(title).c_str());
}

void Win32Window::SetFocus() {
    if (id_) ws_.SetForegroundWindow(id_);
}

// ---- Painting ----------------------------------------------------------------

PixelBuffer& Win32Window::BackBuffer() {
    const Rect c = GetClientRect();
    if (!buffer_ || buffer_->Width() != c.Width() || buffer_->Height() != c.Height()) {
        buffer_.reset();
        buffer_ = std::make_unique<win32::Win32PixelBuffer>(c.Width(), c.Height());
        bufferValid_ = false;
    }
    return *buffer_;
}

void Win32Window::Present(const Rect& rect) {
    if (!id_ || !buffer_ || !buffer_->Ok()) return;
    if (style_.layered) {
        // The whole surface each time: the system keeps it and composes it
        // with per-pixel alpha wherever the window goes.
        SIZE size{buffer_->Width(), buffer_->Height()};
        POINT source{0, 0};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        UpdateLayeredWindow(hwnd_, nullptr, nullptr, &size, buffer_->Dc(), &source, 0, &blend, ULW_ALPHA);
    } else {
        const Rect r = Intersect(rect, GetClientRect());
        win32::WindowDc dc(hwnd_);
        if (dc.get() && !r.IsEmpty())
            BitBlt(dc.get(), r.left, r.top, r.Width(), r.Height(), buffer_->Dc(), r.left, r.top, SRCCOPY);
    }
    bufferValid_ = true;
}

void Win32Window::SetRegion(const std::vector<Rect>& rects) {
    if (!id_ || rects == region_) return;
    region_ = rects;
    if (rects.empty()) {
        SetWindowRgn(hwnd_, nullptr, TRUE);
        return;
    }
    std::vector<unsigned char> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    header->dwSize = sizeof(RGNDATAHEADER);
    header->iType = RDH_RECTANGLES;
    header->nCount = static_cast<DWORD>(rects.size());
    header->nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    auto* out = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
    Rect bounds;
    for (size_t i = 0; i < rects.size(); ++i) {
        out[i] = RECT{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
        bounds = Union(bounds, rects[i]);
    }
    header->rcBound = RECT{bounds.left, bounds.top, bounds.right, bounds.bottom};
    win32::OwnedRegion region(
        ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data())));
    // The system owns the region once it took it.
    if (region && SetWindowRgn(hwnd_, region.get(), TRUE)) region.release();
}

void Win32Window::SetCursor(CursorKind kind) {
    cursor_ = kind;
    if (!hwnd_) return;
    POINT p{};
    if (::GetCapture() == hwnd_ || (::GetCursorPos(&p) && WindowFromPoint(p) == hwnd_)) ApplyCursor();
}

void Win32Window::ApplyCursor() const { ::SetCursor(SystemCursor(cursor_)); }

// ---- Capture -------------------------------------------

void Win32Window::SetCapture() {
    if (hwnd_) ::SetCapture(hwnd_);
}

void Win32Window::ReleaseCapture() { ::ReleaseCapture(); }

}  // namespace platform
