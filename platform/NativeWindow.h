#pragma once
// One top-level window with the behaviour of a Windows top-level window:
// a message procedure (IMessageHandler) fed by its WindowSystem, show and
// hide, SetWindowPos semantics, invalidation and paint, a client-sized back
// buffer presented with per-pixel alpha for layered windows, regions,
// cursors, timers, capture and hover/leave tracking. Windows are made by
// WindowSystem::NewWindow; each back-end implements this interface.
//
// Thread rule: a window belongs to the UI thread. Every call is made there;
// worker threads post their work to the UI thread instead (only
// PostMessage, which queues, may come from another thread).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    virtual ~NativeWindow() = default;
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    // Creates the (hidden) window and sends WM_CREATE; a handler answering
    // -1 destroys it again. False when anything fails.
    virtual bool Create(const std::string& titleUtf8, const WindowStyle& style, const Rect& rect, WindowId owner = 0) = 0;
    // Sends WM_DESTROY and WM_NCDESTROY, kills the timers and destroys the
    // native window. Safe to call twice.
    virtual void Destroy() = 0;

    virtual WindowId Id() const = 0;
    bool IsWindow() const { return Id() != 0; }
    bool IsLayered() const { return Style().layered; }
    virtual const WindowStyle& Style() const = 0;
    virtual void SetHandler(IMessageHandler* handler) = 0;

    virtual LRESULT SendMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual void PostMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) = 0;
    // Default handling of a message the window object did not handle.
    virtual LRESULT DefWindowProc(uint32_t msg, WPARAM wParam, LPARAM lParam) = 0;

    // Visibility and placement.
    virtual bool ShowWindow(int cmd) = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsIconic() const = 0;
    virtual bool IsZoomed() const = 0;
    virtual bool SetWindowPos(int insertAfter, int x, int y, int cx, int cy, unsigned flags) = 0;
    // Screen rectangle of the window (frameless: the client area on screen).
    virtual Rect GetWindowRect() const = 0;
    // (0, 0, width, height).
    virtual Rect GetClientRect() const = 0;
    Point ScreenToClient(Point p) const;
    Point ClientToScreen(Point p) const;
    virtual void SetTitle(const std::string& titleUtf8) = 0;
    // Keyboard focus to this window.
    virtual void SetFocus() = 0;
    virtual bool HasFocus() const = 0;

    // Painting. Invalidate records a rectangle (null = the whole client area)
    // to be painted by a later WM_PAINT.
    virtual void Invalidate(const Rect* rect = nullptr) = 0;
    // True with the pending invalid rectangle, false when there is none.
    virtual bool GetUpdateRect(Rect& out) const = 0;
    // Inside WM_PAINT: the rectangle to paint (already validated).
    virtual Rect BeginPaint() const = 0;
    // Client-sized pixels, B,G,R,A premultiplied (Cairo ARGB32 layout).
    // Reallocated when the client size changed: content is then undefined.
    virtual PixelBuffer& BackBuffer() = 0;
    // Shows that part of the back buffer. Layered windows show its alpha.
    virtual void Present(const Rect& rect) = 0;

    // Window region (SetWindowRgn): the union of the rectangles; an empty
    // list removes the region.
    virtual void SetRegion(const std::vector<Rect>& rects) = 0;
    virtual void SetCursor(CursorKind kind) = 0;

    // Timers: WM_TIMER (wParam = id) every `ms`; the same id restarts it.
    virtual bool SetTimer(uintptr_t id, uint32_t ms) = 0;
    virtual bool KillTimer(uintptr_t id) = 0;

    // Hover and leave tracking, armed until the message is delivered.
    virtual void TrackMouseEvent(unsigned flags, uint32_t hoverMs = kDefaultHoverMs) = 0;
    // Pointer capture of this window's window system: to this window, or
    // released from whichever window holds it.
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;

protected:
    NativeWindow() = default;
};

}  // namespace platform
