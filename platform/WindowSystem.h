#pragma once
// The UI thread's window system: makes the windows, turns native input into
// window messages with their Windows numbers (Messages.h), generates
// WM_PAINT from invalid areas once per loop pass (low priority, coalesced),
// runs per-window timers on the event loop, and answers screen questions.
// Each back-end (X11, headless) implements this interface; what a back-end
// may lack is a Capability the program asks for.
#include <memory>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/Geometry.h"
#include "platform/Messages.h"

namespace platform {

class NativeWindow;
class IMessageHandler;

enum class CursorKind { Arrow, Hand, IBeam, Wait, SizeWE, SizeNS, SizeNWSE, SizeNESW, SizeAll };

enum class Capability {
    // Windows go exactly where SetWindowPos puts them, in screen coordinates.
    AbsolutePositions,
    // GetCursorPos knows where the pointer is, also outside our windows.
    GlobalPointer,
    // Presses outside our windows can be watched (WatchOutsidePresses).
    OutsidePresses,
    // Layered windows are blended with what is below them (a compositing
    // manager runs); without one their transparent pixels are cut away.
    Compositor,
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // False when the display could not be opened.
    virtual bool Ok() const = 0;
    virtual bool Has(Capability c) const = 0;
    // A window of this system, not yet created (NativeWindow::Create).
    virtual std::unique_ptr<NativeWindow> NewWindow(IMessageHandler* handler) = 0;

    virtual EventLoop& Loop() = 0;

    // Screen questions.
    virtual Size ScreenSize() const = 0;
    // The primary monitor, else the whole screen.
    virtual Rect PrimaryMonitor() const = 0;
    // The work area of the first desktop, else the primary monitor.
    virtual Rect WorkArea() const = 0;
    // Meaningful only with Capability::GlobalPointer.
    virtual Point GetCursorPos() const = 0;
    // The active window; 0 when none.
    virtual WindowId GetForegroundWindow() const = 0;
    virtual bool SetForegroundWindow(WindowId w) = 0;
    virtual bool HasWindowManager() const = 0;

    // Synchronous delivery to one of this process's windows (UI thread).
    LRESULT SendMessage(WindowId w, uint32_t msg, WPARAM wParam, LPARAM lParam);
    // Queued delivery; safe from any thread. Dropped when the window is gone.
    void PostMessage(WindowId w, uint32_t msg, WPARAM wParam, LPARAM lParam);

    virtual NativeWindow* FindWindow(WindowId w) const = 0;
    virtual WindowId GetCapture() const = 0;

    // Blocks until the display has handled every request sent so far.
    virtual void Sync() = 0;

    // While `w` is shown, a press of a pointer button anywhere outside it (on
    // the desktop, in another program or another of our windows) posts it
    // WM_OUTSIDE_PRESS. The watch ends when the window is hidden. Does
    // nothing without Capability::OutsidePresses.
    virtual void WatchOutsidePresses(WindowId w) = 0;

protected:
    WindowSystem() = default;

    // The watchers of outside presses, for the back-ends: AddOutsideWatcher
    // is false when `w` already watches; TellOutsidePress posts the press at
    // `at` (screen) to every shown watcher it falls outside of, except
    // `pressed`, forgets hidden or gone ones, and is false once none is left.
    bool AddOutsideWatcher(WindowId w);
    bool TellOutsidePress(Point at, WindowId pressed = 0);
    bool HasOutsideWatchers() const { return !outsideWatchers_.empty(); }

private:
    std::vector<WindowId> outsideWatchers_;
};

}  // namespace platform
