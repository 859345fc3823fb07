// The full-screen answer as the foreground window changes, on the tests' X
// server under wine.
#include "platform/win32/Win32DesktopState.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

namespace {

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// A shown top-level popup of class `cls` over `r`, made the foreground.
HWND ShowPopup(const wchar_t* cls, const RECT& r) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = cls;
    RegisterClassW(&wc);  // fails harmlessly when registered already
    HWND h = CreateWindowExW(0, cls, L"test", WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    SetForegroundWindow(h);
    return h;
}

// Pumps this thread's messages (window events come through them) until
// `done` or the time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(10);
    }
    return true;
}

RECT PrimaryMonitor() {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
    return mi.rcMonitor;
}

}  // namespace

TEST(Win32DesktopState, AWindowCoveringItsMonitorInFrontIsFullScreen) {
    platform::win32::Win32DesktopState desktop;
    int changes = 0;
    desktop.OnFullScreenChanged([&] { ++changes; });
    const RECT m = PrimaryMonitor();
    HWND small = ShowPopup(L"TavolenTestSmall", RECT{m.left + 10, m.top + 10, m.left + 210, m.top + 110});
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == small; }));
    PumpUntil([] { return false; }, 200);
    EXPECT_FALSE(desktop.IsForegroundFullScreen());

    const int before = changes;
    HWND full = ShowPopup(L"TavolenTestFull", m);
    EXPECT_TRUE(PumpUntil([&] { return desktop.IsForegroundFullScreen(); }))
        << "the foreground event did not come or the window was not taken as full screen";
    EXPECT_EQ(changes, before + 1);

    // Another window coming forward ends it. (A window that only changes its
    // size is seen through location events, which wine does not send.)
    SetForegroundWindow(small);
    EXPECT_TRUE(PumpUntil([&] { return !desktop.IsForegroundFullScreen(); }));
    EXPECT_EQ(changes, before + 2);
    DestroyWindow(full);
    DestroyWindow(small);
}

TEST(Win32DesktopState, TheDesktopsOwnWorkerWindowIsNeverFullScreen) {
    const RECT m = PrimaryMonitor();
    HWND worker = ShowPopup(L"WorkerW", m);
    HWND other = ShowPopup(L"TavolenTestOther", m);
    EXPECT_FALSE(platform::win32::CoversItsMonitor(worker));
    EXPECT_TRUE(platform::win32::CoversItsMonitor(other));
    EXPECT_FALSE(platform::win32::CoversItsMonitor(GetDesktopWindow()));
    EXPECT_FALSE(platform::win32::CoversItsMonitor(nullptr));
    DestroyWindow(other);
    DestroyWindow(worker);
}

TEST(Win32DesktopState, AnUnlockedSessionIsNotLocked) {
    platform::win32::Win32DesktopState desktop;
    EXPECT_EQ(desktop.IsDesktopLocked(), 0);
}
