#include "platform/win32/Win32DesktopState.h"

#include "platform/win32/InputIdle.h"

#include <cstring>
#include <windows.h>

namespace platform::win32 {
namespace {

// The one desktop state whose hooks are set (hooks carry no context).
Win32DesktopState* gHooked = nullptr;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG, DWORD, DWORD) {
    if (!gHooked || !hwnd) return;
    // A location change is sent for every object, the mouse pointer too:
    // only the foreground window's own frame can change the answer. Focus
    // moves within programs often; only a new foreground window matters
    // (wine sends the focus event where Windows also sends the foreground one).
    if (event == EVENT_OBJECT_LOCATIONCHANGE) {
        if (idObject != OBJID_WINDOW || hwnd != GetForegroundWindow()) return;
    } else if (event == EVENT_OBJECT_FOCUS) {
        if (!gHooked->ForegroundChanged()) return;
    }
    gHooked->Reevaluate();
}

bool IsDesktopItself(HWND hwnd) {
    if (hwnd == GetDesktopWindow() || hwnd == GetShellWindow()) return true;
    char cls[256] = {};
    return GetClassNameA(hwnd, cls, sizeof cls) > 0 && std::strcmp(cls, "WorkerW") == 0;
}

}  // namespace

bool CoversItsMonitor(void* handle) {
    HWND hwnd = static_cast<HWND>(handle);
    if (!hwnd || !IsWindowVisible(hwnd) || IsDesktopItself(hwnd)) return false;
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return false;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi)) return false;
    const RECT& m = mi.rcMonitor;
    return r.left <= m.left && r.top <= m.top && r.right >= m.right && r.bottom >= m.bottom;
}

Win32DesktopState::Win32DesktopState() {
    if (gHooked) return;  // one watcher per process
    gHooked = this;
    foregroundHook_ = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, OnWinEvent, 0, 0,
                                      WINEVENT_OUTOFCONTEXT);
    focusHook_ = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, OnWinEvent, 0, 0,
                                 WINEVENT_OUTOFCONTEXT);
    locationHook_ = SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE, nullptr, OnWinEvent, 0,
                                    0, WINEVENT_OUTOFCONTEXT);
    foreground_ = GetForegroundWindow();
    fullScreen_ = CoversItsMonitor(foreground_);
}

Win32DesktopState::~Win32DesktopState() {
    if (foregroundHook_) UnhookWinEvent(foregroundHook_);
    if (focusHook_) UnhookWinEvent(focusHook_);
    if (locationHook_) UnhookWinEvent(locationHook_);
    if (gHooked == this) gHooked = nullptr;
}

bool Win32DesktopState::ForegroundChanged() const { return GetForegroundWindow() != foreground_; }

void Win32DesktopState::Reevaluate() {
    foreground_ = GetForegroundWindow();
    const bool now = CoversItsMonitor(foreground_);
    if (fullScreen_.exchange(now) != now && changed_) changed_();
}

uint32_t Win32DesktopState::IdleMs() { return MillisecondsSinceInput(); }

int Win32DesktopState::IsDesktopLocked() {
    // Switching to the desktop that is already the input one has no visible
    // effect; while the logon is locked it fails. A desktop that cannot be
    // opened leaves the last answer.
    HDESK desk = OpenDesktopA("Default", 0, FALSE, DESKTOP_SWITCHDESKTOP);
    if (!desk) return lastLocked_;
    lastLocked_ = SwitchDesktop(desk) ? 0 : 1;
    CloseDesktop(desk);
    return lastLocked_;
}

}  // namespace platform::win32
