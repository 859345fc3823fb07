#include "platform/win32/Win32WindowSystem.h"

#include <algorithm>

#include "platform/win32/Win32Window.h"
#include "platform/win32/WindowHandle.h"

namespace platform {

namespace {

// The window system whose hook runs (hooks call back on the thread that set
// them: the UI thread).
Win32WindowSystem* hookOwner = nullptr;

}  // namespace

Win32WindowSystem::Win32WindowSystem(EventLoop& loop) : loop_(loop) {
    // Double clicks are the class's; windows that do not ask for them get
    // the second press as a plain one (Win32Window).
    ok_ = loop_.Valid() && win32::EnsureWindowClass(kClassName, Win32Window::WindowProc, CS_DBLCLKS);
    loop_.SetBeforeWait([this] { PaintInvalidWindows(); });
}

Win32WindowSystem::~Win32WindowSystem() {
    loop_.SetBeforeWait(nullptr);
    StopHook();
}

std::unique_ptr<NativeWindow> Win32WindowSystem::NewWindow(IMessageHandler* handler) {
    return std::make_unique<Win32Window>(*this, handler);
}

void Win32WindowSystem::Register(Win32Window* w) { windows_[w->Id()] = w; }

void Win32WindowSystem::Unregister(Win32Window* w) { windows_.erase(w->Id()); }

NativeWindow* Win32WindowSystem::FindWindow(WindowId w) const {
    auto it = windows_.find(w);
    return it == windows_.end() ? nullptr : it->second;
}

bool Win32WindowSystem::Has(Capability c) const {
    switch (c) {
        case Capability::AbsolutePositions:
        case Capability::GlobalPointer:
        case Capability::OutsidePresses:
        case Capability::Compositor: return ok_;
    }
    return false;
}

// ---- Screen questions -------------------------------------------------

Size Win32WindowSystem::ScreenSize() const { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

Rect Win32WindowSystem::PrimaryMonitor() const {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info))
        return {info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
    const Size s = ScreenSize();
    return {0, 0, s.cx, s.cy};
}

Rect Win32WindowSystem::WorkArea() const {
    RECT r{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0) && r.right > r.left && r.bottom > r.top)
        return {r.left, r.top, r.right, r.bottom};
    return PrimaryMonitor();
}

Point Win32WindowSystem::GetCursorPos() const {
    POINT p{};
    ::GetCursorPos(&p);
    return {p.x, p.y};
}

WindowId Win32WindowSystem::GetForegroundWindow() const { return win32::IdOf(::GetForegroundWindow()); }

bool Win32WindowSystem::SetForegroundWindow(WindowId w) {
    const HWND h = win32::HwndOf(w);
    return w && IsWindow(h) && ::SetForegroundWindow(h);
}

WindowId Win32WindowSystem::GetCapture() const {
    const WindowId id = win32::IdOf(::GetCapture());
    return windows_.count(id) ? id : 0;
}

void Win32WindowSystem::Sync() { GdiFlush(); }

// ---- Outside presses ----------------------------------------------------

// A low-level hook makes every mouse event of the session wait for this
// thread, so it is set only while a shown window watches, and removed with
// the last one.
void Win32WindowSystem::WatchOutsidePresses(WindowId w) {
    if (!FindWindow(w) || !AddOutsideWatcher(w)) return;
    if (hook_ || (hookOwner && hookOwner != this)) return;
    hook_ = SetWindowsHookExW(WH_MOUSE_LL, OnMouseHook, GetModuleHandleW(nullptr), 0);
    if (hook_) hookOwner = this;
}

void Win32WindowSystem::StopHook() {
    if (hook_) UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
    if (hookOwner == this) hookOwner = nullptr;
}

LRESULT CALLBACK Win32WindowSystem::OnMouseHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && hookOwner &&
        (wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN || wParam == WM_MBUTTONDOWN)) {
        const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
        hookOwner->OnOutsidePress({info->pt.x, info->pt.y});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The watchers hear of it through the loop, after the hook has returned.
void Win32WindowSystem::OnOutsidePress(Point at) {
    if (!TellOutsidePress(at)) loop_.Post([this] {
            if (!HasOutsideWatchers()) StopHook();
        });
}

// ---- The paint pass ----------------------------------------------------------

void Win32WindowSystem::PaintInvalidWindows() {
    std::vector<WindowId> ids;
    for (const auto& [id, w] : windows_) ids.push_back(id);
    if (WindowBase::PaintPass(*this, ids)) loop_.Post({});
}

}  // namespace platform
