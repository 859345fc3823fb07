#pragma once
// The X11 window system: owns the X connection, turns X events into window
// messages with their Windows numbers (Messages.h), paints invalid windows
// once per loop pass, and answers screen questions from the server (RandR,
// EWMH work area, the pointer, the compositor selection).
//
// Created on the UI thread before any window. Start reading at Dispatch()
// in X11WindowSystem.cpp.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/WindowSystem.h"

namespace platform {

class PressWatch;
class X11Window;
struct XConnection;

class X11WindowSystem : public WindowSystem {
public:
    explicit X11WindowSystem(EventLoop& loop);
    ~X11WindowSystem() override;

    bool Ok() const override { return conn_ != nullptr; }
    // Positions and the pointer are the server's; outside presses come
    // through XInput raw events; the compositor is whoever owns
    // _NET_WM_CM_S<screen> (asked at most once a second).
    bool Has(Capability c) const override;
    std::unique_ptr<NativeWindow> NewWindow(IMessageHandler* handler) override;

    EventLoop& Loop() override { return loop_; }

    Size ScreenSize() const override;
    // The RandR primary output, else the whole screen.
    Rect PrimaryMonitor() const override;
    // _NET_WORKAREA of the first desktop, else the primary monitor.
    Rect WorkArea() const override;
    Point GetCursorPos() const override;
    // _NET_ACTIVE_WINDOW under a window manager, else the input focus.
    WindowId GetForegroundWindow() const override;
    bool SetForegroundWindow(WindowId w) override;
    bool HasWindowManager() const override;


    NativeWindow* FindWindow(WindowId w) const override;
    WindowId GetCapture() const override { return capture_; }
    void Sync() override;
    void WatchOutsidePresses(WindowId w) override;

    // Used by X11Window.
    XConnection& Conn() { return *conn_; }
    void Register(X11Window* w);
    void Unregister(X11Window* w);
    void SetCaptureWindow(WindowId w);
    unsigned long CursorFor(CursorKind kind);
    // Moves a window with the pointer until the button is released (no
    // window manager, or a window that bypasses it).
    void BeginManualMove(X11Window* w, Point pointerScreen);
    // A press on a caption or border: the window manager gets the move
    // (_NET_WM_MOVERESIZE `direction`) once the pointer drags with the button
    // still down, never for a click that is already over.
    void ArmWindowManagerMove(X11Window* w, Point pressScreen, int direction);

private:
    struct DragState {
        WindowId window = 0;
        Point grabScreen;
        Point windowStart;
    };
    struct PendingMove {
        WindowId window = 0;
        Point press;
        int direction = 0;
    };
    struct ClickState {
        WindowId window = 0;
        unsigned button = 0;
        unsigned long time = 0;
        Point at;
    };

    X11Window* Find(WindowId w) const;
    // Wakes the UI thread so that it reads events queued by another thread's
    // X call.
    void WakeUiThread();
    bool HasCompositor() const;
    void ReadEvents();
    void BeforeWait();
    void PaintInvalidWindows();
    void Dispatch(void* xevent);

    void OnButton(void* xevent, bool press);
    void OnMotion(void* xevent);
    void OnCrossing(void* xevent);
    void OnKey(void* xevent, bool press);
    void OnFocus(void* xevent, bool in);
    void OnConfigure(void* xevent);
    void OnMapChange(void* xevent, bool mapped);
    void OnExpose(void* xevent);
    void OnClientMessage(void* xevent);
    void OnPropertyNotify(void* xevent);
    void OnGenericEvent(void* xevent);
    // True while a pending window-manager move holds on to the pointer.
    bool FollowPendingMove(int rootX, int rootY, unsigned state);

    // The window that gets pointer events: the capture window when set.
    X11Window* PointerTarget(unsigned long eventWindow, int& x, int& y, int rootX, int rootY);

    EventLoop& loop_;
    std::unique_ptr<XConnection> conn_;
    std::map<WindowId, X11Window*> windows_;
    WindowId capture_ = 0;
    DragState drag_;
    PendingMove pendingMove_;
    std::unique_ptr<PressWatch> pressWatch_;
    ClickState lastClick_;
    std::map<int, unsigned long> cursors_;
    mutable std::mutex compositorLock_;
    mutable uint64_t compositorCheckedMs_ = 0;
    mutable bool compositor_ = false;
};

}  // namespace platform
