#pragma once
// What every back-end's window does the same way: the message procedure,
// the recorded geometry and show state, invalidation and the paint pass,
// timers and hover/leave tracking on the event loop, focus messages. A
// back-end adds the native window behind it.
#include <map>
#include <mutex>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/NativeWindow.h"

namespace platform {

class WindowBase : public NativeWindow {
public:
    WindowId Id() const override { return id_; }
    const WindowStyle& Style() const override { return style_; }
    void SetHandler(IMessageHandler* handler) override { handler_ = handler; }

    LRESULT SendMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) override;
    void PostMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(uint32_t msg, WPARAM wParam, LPARAM lParam) override;

    bool IsVisible() const override;
    bool IsIconic() const override;
    bool IsZoomed() const override;
    Rect GetWindowRect() const override;
    Rect GetClientRect() const override;
    bool HasFocus() const override { return focused_; }

    void Invalidate(const Rect* rect = nullptr) override;
    bool GetUpdateRect(Rect& out) const override;
    Rect BeginPaint() const override { return paintRect_; }

    bool SetTimer(uintptr_t id, uint32_t ms) override;
    bool KillTimer(uintptr_t id) override;
    void TrackMouseEvent(unsigned flags, uint32_t hoverMs = kDefaultHoverMs) override;

    // Used by the back-end's window system.
    void OnPointerMoved(Point client, WPARAM keyState);
    void OnPointerLeft();
    void OnFocusChanged(bool in);
    // Sends WM_PAINT for the invalid area of a shown window.
    void PaintIfInvalid();
    void CancelHover();
    // One paint pass over the windows `ids` of `ws` (all WindowBase): each
    // invalid shown one paints once. True when one was invalidated again
    // while painting, to be painted in the next pass.
    static bool PaintPass(WindowSystem& ws, const std::vector<WindowId>& ids);

protected:
    WindowBase(WindowSystem& ws, IMessageHandler* handler);

    // A press on a caption or sizing border (hit-test code `ht`) with the
    // pointer at `at` on the screen.
    virtual void StartMoveResize(LRESULT ht, Point at) = 0;
    // The start of the window's life, once the back-end made and registered
    // it: `rect` (at least 1 x 1) becomes its geometry and WM_CREATE goes
    // out; a handler answering -1 destroys the window again.
    void InitRect(const Rect& rect);
    bool SendCreate();
    // The first half of Destroy: timers and hover end, WM_DESTROY and
    // WM_NCDESTROY go out. The back-end then destroys its native window.
    void EndMessages();
    // Marks the window gone after the back-end destroyed it.
    void Forget();
    // The message now or, from another thread, through the loop.
    void DeliverFromAnyThread(uint32_t msg, WPARAM wParam, LPARAM lParam);
    // Lets the UI thread paint what another thread invalidated.
    void WakeUiThread();
    // After a geometry change: invalidation, WM_SIZE and WM_MOVE as Windows
    // sends them.
    void GeometryChanged(const Rect& old, const Rect& now);
    // The recorded half of SetWindowPos: the rectangle `old` becomes `now`
    // and the topmost state follows HWND_TOPMOST / HWND_NOTOPMOST.
    void Place(int insertAfter, int x, int y, int cx, int cy, unsigned flags, Rect& old, Rect& now);
    // What SetWindowPos does once the native window is placed: show or hide,
    // activation, the geometry messages.
    void AfterPlacement(const Rect& old, const Rect& now, unsigned flags);
    void StartHoverTimer();
    // The recorded half of ShowWindow: the show state before `cmd`, which
    // then hides (SW_HIDE), minimises (shown and iconic) or shows the window.
    struct ShowChange {
        bool wasVisible;
        bool wasIconic;
    };
    ShowChange RecordShow(int cmd);
    // Maximises to the work area or back to the rectangle before, by hand:
    // the windows are frameless, and a window manager's or the system's
    // maximise would cover the panels.
    void ZoomByHand(bool on);

    WindowSystem& ws_;
    IMessageHandler* handler_;
    WindowId id_ = 0;
    WindowStyle style_;
    bool destroying_ = false;

    mutable std::mutex stateLock_;  // guards the fields below up to the mark
    Rect windowRect_;
    Rect invalid_;
    bool visible_ = false;
    bool iconic_ = false;
    bool zoomed_ = false;
    bool topmost_ = false;
    Rect restoreRect_;  // the rectangle before maximising
    // ----
    Rect paintRect_;
    bool focused_ = false;
    std::map<uintptr_t, EventLoop::TimerId> timers_;
    unsigned trackFlags_ = 0;
    uint32_t hoverMs_ = kDefaultHoverMs;
    EventLoop::TimerId hoverTimer_ = 0;
    Point hoverAnchor_{-1, -1};
    Point lastPointer_{-1, -1};
    WPARAM lastKeyState_ = 0;
};

}  // namespace platform
