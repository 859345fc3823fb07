#pragma once
// The UI thread's window system: owns the X connection, turns X events into
// window messages with their Windows numbers (Messages.h), generates WM_PAINT
// from invalid areas once per loop pass (low priority, coalesced), runs
// per-window timers on the event loop, and answers screen questions.
//
// One instance per process, created on the UI thread before any window.
// Start reading at Dispatch() in WindowSystem.cpp.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/Geometry.h"
#include "platform/Messages.h"

namespace platform {

class NativeWindow;
class PressWatch;
struct XConnection;

enum class CursorKind { Arrow, Hand, IBeam, Wait, SizeWE, SizeNS, SizeNWSE, SizeNESW, SizeAll };

class WindowSystem {
public:
    explicit WindowSystem(EventLoop& loop);
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // False when the display could not be opened.
    bool Ok() const { return conn_ != nullptr; }
    // The instance of this process, or null.
    static WindowSystem* Current();

    EventLoop& Loop() { return loop_; }

    // Screen questions; safe from any thread.
    Size ScreenSize() const;
    // The primary monitor (RandR primary output), else the whole screen.
    Rect PrimaryMonitor() const;
    // _NET_WORKAREA of the first desktop, else the primary monitor.
    Rect WorkArea() const;
    Point GetCursorPos() const;
    // The active window (_NET_ACTIVE_WINDOW under a window manager, else the
    // input focus); 0 when none.
    WindowId GetForegroundWindow() const;
    bool SetForegroundWindow(WindowId w);
    bool HasWindowManager() const;
    // True while a compositing manager owns _NET_WM_CM_S<screen>.
    bool HasCompositor() const;

    // Synchronous delivery to one of this process's windows (UI thread).
    LRESULT SendMessage(WindowId w, uint32_t msg, WPARAM wParam, LPARAM lParam);
    // Queued delivery; safe from any thread. Dropped when the window is gone.
    void PostMessage(WindowId w, uint32_t msg, WPARAM wParam, LPARAM lParam);

    NativeWindow* FindWindow(WindowId w) const;
    WindowId GetCapture() const { return capture_; }

    // Blocks until the server has handled every request sent so far.
    void Sync();

    // Internal to platform/: used by NativeWindow.
    XConnection& Conn() { return *conn_; }
    void Register(NativeWindow* w);
    void Unregister(NativeWindow* w);
    void SetCaptureWindow(WindowId w);
    unsigned long CursorFor(CursorKind kind);
    // Wakes the UI thread so that it reads events queued by another thread's
    // X call and paints what another thread invalidated.
    void WakeUiThread();
    // Moves a window with the pointer until the button is released (no
    // window manager, or a window that bypasses it).
    void BeginManualMove(NativeWindow* w, Point pointerScreen);
    // A press on a caption or border: the window manager gets the move
    // (_NET_WM_MOVERESIZE `direction`) once the pointer drags with the button
    // still down, never for a click that is already over.
    void ArmWindowManagerMove(NativeWindow* w, Point pressScreen, int direction);

    // While `w` is shown, a press of a pointer button anywhere outside it (on
    // the desktop, in another program or another of our windows) posts it
    // WM_OUTSIDE_PRESS. The watch ends when the window is hidden.
    void WatchOutsidePresses(WindowId w);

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
    NativeWindow* PointerTarget(unsigned long eventWindow, int& x, int& y, int rootX, int rootY);

    EventLoop& loop_;
    std::unique_ptr<XConnection> conn_;
    std::map<WindowId, NativeWindow*> windows_;
    WindowId capture_ = 0;
    DragState drag_;
    PendingMove pendingMove_;
    std::unique_ptr<PressWatch> pressWatch_;
    std::vector<WindowId> outsideWatchers_;
    ClickState lastClick_;
    std::map<int, unsigned long> cursors_;
    mutable std::mutex compositorLock_;
    mutable uint64_t compositorCheckedMs_ = 0;
    mutable bool compositor_ = false;
};

}  // namespace platform
