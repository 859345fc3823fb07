#pragma once
// One top-level X window with the behaviour of a Windows top-level window:
// a message procedure (IMessageHandler) fed by the WindowSystem, show and
// hide, SetWindowPos semantics, invalidation and paint, a client-sized back
// buffer presented with per-pixel alpha for layered windows, regions
// (XShape), cursors, timers, capture and hover/leave tracking.
//
// Thread rules: creation, destruction, messages, timers and painting belong
// to the UI thread. ShowWindow, SetWindowPos, GetWindowRect, GetClientRect,
// IsVisible, Invalidate, PostMessage, SetTimer and KillTimer may be called
// from any thread, as the application's worker threads do.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/Geometry.h"
#include "platform/Messages.h"
#include "platform/PixelBuffer.h"
#include "platform/WindowSystem.h"

namespace platform {

// The window procedure of a window object. Messages it does not handle go to
// NativeWindow::DefWindowProc, as on Windows.
class IMessageHandler {
public:
    virtual LRESULT HandleMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~IMessageHandler() = default;
};

enum class WindowKind { Normal, Utility, Dialog, PopupMenu, Tooltip };

struct WindowStyle {
    // 32-bit ARGB visual; the back buffer is presented with per-pixel alpha.
    bool layered = false;
    bool topmost = false;
    // No taskbar or pager entry (a Windows tool window).
    bool skipTaskbar = false;
    // Bypasses the window manager: placed exactly where asked, never moved
    // back on screen, never decorated or focused by it.
    bool overrideRedirect = false;
    // Two presses in quick succession give a double-click message.
    bool doubleClicks = false;
    WindowKind kind = WindowKind::Normal;
};

// SetWindowPos flags and insert-after values (Windows numbers).
constexpr unsigned SWP_NOSIZE = 0x0001;
constexpr unsigned SWP_NOMOVE = 0x0002;
constexpr unsigned SWP_NOZORDER = 0x0004;
constexpr unsigned SWP_NOACTIVATE = 0x0010;
constexpr unsigned SWP_FRAMECHANGED = 0x0020;
constexpr unsigned SWP_SHOWWINDOW = 0x0040;
constexpr unsigned SWP_HIDEWINDOW = 0x0080;
constexpr int HWND_TOP = 0;
constexpr int HWND_BOTTOM = 1;
constexpr int HWND_TOPMOST = -1;
constexpr int HWND_NOTOPMOST = -2;

// ShowWindow commands (Windows numbers).
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// Non-client mouse messages, sent where WM_NCHITTEST answers other than
// HTCLIENT; DefWindowProc starts a move or resize from them.
constexpr uint32_t WM_NCMOUSEMOVE = 0x00A0;
constexpr uint32_t WM_NCLBUTTONDOWN = 0x00A1;
constexpr uint32_t WM_NCLBUTTONDBLCLK = 0x00A3;

// TrackMouseEvent flags.
constexpr unsigned TME_HOVER = 0x1;
constexpr unsigned TME_LEAVE = 0x2;
constexpr uint32_t kDefaultHoverMs = 400;

class NativeWindow {
public:
    NativeWindow(WindowSystem& ws, IMessageHandler* handler);
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    // Creates the (hidden) window and sends WM_CREATE; a handler answering
    // -1 destroys it again. False when anything fails.
    bool Create(const std::string& titleUtf8, const WindowStyle& style, const Rect& rect, WindowId owner = 0);
    // Sends WM_DESTROY and WM_NCDESTROY, kills the timers and destroys the
    // X window. Safe to call twice.
    void Destroy();

    WindowId Id() const { return id_; }
    bool IsWindow() const { return id_ != 0; }
    bool IsLayered() const { return style_.layered; }
    const WindowStyle& Style() const { return style_; }
    void SetHandler(IMessageHandler* handler) { handler_ = handler; }

    LRESULT SendMessage(uint32_t msg, WPARAM wParam, LPARAM lParam);
    void PostMessage(uint32_t msg, WPARAM wParam, LPARAM lParam);
    // Default handling of a message the window object did not handle.
    LRESULT DefWindowProc(uint32_t msg, WPARAM wParam, LPARAM lParam);

    // Visibility and placement.
    bool ShowWindow(int cmd);
    bool IsVisible() const;
    bool IsIconic() const;
    bool IsZoomed() const;
    bool SetWindowPos(int insertAfter, int x, int y, int cx, int cy, unsigned flags);
    // Screen rectangle of the window (frameless: the client area on screen).
    Rect GetWindowRect() const;
    // (0, 0, width, height).
    Rect GetClientRect() const;
    Point ScreenToClient(Point p) const;
    Point ClientToScreen(Point p) const;
    void SetTitle(const std::string& titleUtf8);
    // Keyboard focus to this window (XSetInputFocus; activation through the
    // window manager when one runs).
    void SetFocus();
    bool HasFocus() const { return focused_; }

    // Painting. Invalidate records a rectangle (null = the whole client area)
    // to be painted by a later WM_PAINT; any thread.
    void Invalidate(const Rect* rect = nullptr);
    // True with the pending invalid rectangle, false when there is none.
    bool GetUpdateRect(Rect& out) const;
    // Inside WM_PAINT: the rectangle to paint (already validated).
    Rect BeginPaint() const { return paintRect_; }
    // Client-sized pixels, B,G,R,A premultiplied (Cairo ARGB32 layout).
    // Reallocated when the client size changed: content is then undefined.
    PixelBuffer& BackBuffer();
    // Copies that part of the back buffer to the screen. Layered windows show
    // its alpha through a compositor, or through an XShape mask taken from
    // the alpha channel when none runs.
    void Present(const Rect& rect);

    // Window region (SetWindowRgn): the union of the rectangles; an empty
    // list removes the region.
    void SetRegion(const std::vector<Rect>& rects);
    void SetCursor(CursorKind kind);

    // Timers: WM_TIMER (wParam = id) every `ms`; the same id restarts it.
    bool SetTimer(uintptr_t id, uint32_t ms);
    bool KillTimer(uintptr_t id);

    // Hover and leave tracking, armed until the message is delivered.
    void TrackMouseEvent(unsigned flags, uint32_t hoverMs = kDefaultHoverMs);
    void SetCapture();
    static void ReleaseCapture();

    // Used by WindowSystem.
    // serial: the event's request serial; older than our last geometry
    // request means a newer request is still on its way and the event is stale.
    void OnConfigured(const Rect& windowRect, unsigned long serial);
    void OnWmState(bool iconic, bool zoomed);
    void OnMapped(bool mapped);
    void OnPointerMoved(Point client, WPARAM keyState);
    void OnPointerLeft();
    void OnFocusChanged(bool in);
    void OnExposed(const Rect& rect);
    void PaintIfInvalid();
    void CancelHover();

private:
    struct Shm;
    void ApplyNetState();
    void SendNetState(bool add, unsigned long atom1, unsigned long atom2 = 0);
    PixelBuffer::Alpha ScreenAlpha() const;
    void UpdateAlphaShape();
    void ApplyShape();
    void DeliverFromAnyThread(uint32_t msg, WPARAM wParam, LPARAM lParam);
    void StartHoverTimer();
    void Maximize(bool on);
    // `at`: the pointer on the screen when the move was asked for.
    void StartMoveResize(LRESULT hitTest, Point at);
    bool destroying_ = false;

    WindowSystem& ws_;
    IMessageHandler* handler_;
    WindowId id_ = 0;
    WindowStyle style_;
    WindowId owner_ = 0;
    void* gc_ = nullptr;

    mutable std::mutex stateLock_;  // guards the fields below up to the mark
    Rect windowRect_;
    Rect invalid_;
    bool visible_ = false;
    bool iconic_ = false;
    bool zoomed_ = false;
    bool topmost_ = false;
    unsigned long lastGeometrySerial_ = 0;
    // ----
    Rect restoreRect_;
    Rect paintRect_;
    bool focused_ = false;
    bool bufferValid_ = false;
    std::unique_ptr<PixelBuffer> buffer_;
    std::vector<Rect> region_;
    std::vector<Rect> alphaShape_;
    bool alphaShapeActive_ = false;
    int cursor_ = -1;
    std::map<uintptr_t, EventLoop::TimerId> timers_;
    unsigned trackFlags_ = 0;
    uint32_t hoverMs_ = kDefaultHoverMs;
    EventLoop::TimerId hoverTimer_ = 0;
    Point hoverAnchor_{-1, -1};
    Point lastPointer_{-1, -1};
    WPARAM lastKeyState_ = 0;
};

}  // namespace platform
