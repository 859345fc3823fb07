#pragma once
// The Win32 window system: one window class ("Orvex") for every window,
// the paint pass once per loop pass, screen questions from USER32, and
// presses outside a watching window through a low-level mouse hook that
// lives only while some shown window watches.
//
// Created on the UI thread before any window. Start reading at
// Win32Window::OnNative, where native messages become the platform's.
#include "platform/win32/WinApi.h"

#include <map>
#include <vector>

#include "platform/WindowSystem.h"

namespace platform {

class Win32Window;

class Win32WindowSystem : public WindowSystem {
public:
    static constexpr const wchar_t* kClassName = L"Orvex";

    explicit Win32WindowSystem(EventLoop& loop);
    ~Win32WindowSystem() override;

    bool Ok() const override { return ok_; }
    // Positions and the pointer are the system's; the system blends layered
    // windows with what is below them; outside presses come through the
    // mouse hook.
    bool Has(Capability c) const override;
    std::unique_ptr<NativeWindow> NewWindow(IMessageHandler* handler) override;
    EventLoop& Loop() override { return loop_; }

    // The primary display (GetSystemMetrics), as the program measures the
    // screen.
    Size ScreenSize() const override;
    Rect PrimaryMonitor() const override;
    // SPI_GETWORKAREA: the primary display without the taskbar.
    Rect WorkArea() const override;
    Point GetCursorPos() const override;
    WindowId GetForegroundWindow() const override;
    bool SetForegroundWindow(WindowId w) override;
    bool HasWindowManager() const override { return true; }

    NativeWindow* FindWindow(WindowId w) const override;
    // The thread's capture window when it is one of ours.
    WindowId GetCapture() const override;
    void Sync() override;
    void WatchOutsidePresses(WindowId w) override;

    // Used by Win32Window.
    void Register(Win32Window* w);
    void Unregister(Win32Window* w);

private:
    static LRESULT CALLBACK OnMouseHook(int code, WPARAM wParam, LPARAM lParam);
    void OnOutsidePress(Point screen);
    void StopHook();
    void PaintInvalidWindows();

    EventLoop& loop_;
    bool ok_ = false;
    std::map<WindowId, Win32Window*> windows_;
    HHOOK hook_ = nullptr;
};

}  // namespace platform
