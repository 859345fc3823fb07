#pragma once
// A window system that needs no display: windows live in memory and paint
// into their back buffers once per loop pass, timers run on the event loop,
// and input is injected. Each injection call produces the messages the X11
// back-end delivers for the same user action (hit test, cursor, mouse
// messages in client coordinates, double clicks, capture, outside presses,
// key and character messages). For tests, and for running the forms where
// there is no display.
#include <map>
#include <memory>
#include <vector>

#include "platform/WindowSystem.h"

namespace platform {

class HeadlessWindow;

enum class MouseButton { Left, Middle, Right };

class HeadlessWindowSystem : public WindowSystem {
public:
    explicit HeadlessWindowSystem(EventLoop& loop, Size screen = {1920, 1080});
    ~HeadlessWindowSystem() override;

    bool Ok() const override { return true; }
    // Everything is known here: positions are exact, the pointer is where
    // the last injection put it, every press is seen, alpha is kept.
    bool Has(Capability) const override { return true; }
    std::unique_ptr<NativeWindow> NewWindow(IMessageHandler* handler) override;
    EventLoop& Loop() override { return loop_; }

    Size ScreenSize() const override { return screen_; }
    Rect PrimaryMonitor() const override { return {0, 0, screen_.cx, screen_.cy}; }
    Rect WorkArea() const override { return PrimaryMonitor(); }
    Point GetCursorPos() const override { return pointer_; }
    WindowId GetForegroundWindow() const override { return foreground_; }
    // Activates one of our shown windows: focus messages to the old and the
    // new one. False for anything else.
    bool SetForegroundWindow(WindowId w) override;
    bool HasWindowManager() const override { return false; }

    NativeWindow* FindWindow(WindowId w) const override;
    WindowId GetCapture() const override { return capture_; }
    void Sync() override {}
    void WatchOutsidePresses(WindowId w) override;

    // ---- Injected input, at client coordinates of window `w` (the capture
    // window gets it instead while one holds the capture).
    void MoveTo(WindowId w, Point client);
    void Press(WindowId w, Point client, MouseButton button = MouseButton::Left);
    void Release(WindowId w, Point client, MouseButton button = MouseButton::Left);
    // A move there, a press and a release.
    void Click(WindowId w, Point client, MouseButton button = MouseButton::Left);
    // A press on the screen outside all our windows (the desktop); the
    // capture window gets it while one holds the capture.
    void PressOnDesktop(Point screen);
    // The pointer leaves all our windows.
    void LeaveWindows();
    // A key going down and up on window `w` (virtual-key code), with the
    // character it types, if any, in between; or one half of that.
    void Key(WindowId w, uint32_t virtualKey, char16_t typed = 0);
    void KeyDown(WindowId w, uint32_t virtualKey, char16_t typed = 0);
    void KeyUp(WindowId w, uint32_t virtualKey);

    // ---- The same at screen coordinates: the topmost shown window there
    // gets it (the capture window while one holds the capture), else the
    // desktop does. Keys go to the active window.
    void MoveToScreen(Point screen);
    void ButtonAtScreen(Point screen, MouseButton button, bool press);
    void KeyToActive(uint32_t virtualKey, char16_t typed = 0) { Key(foreground_, virtualKey, typed); }
    NativeWindow* WindowAt(Point screen) const;

    // Used by HeadlessWindow.
    WindowId NextId() { return ++lastId_; }
    void Register(HeadlessWindow* w);
    void Unregister(HeadlessWindow* w);
    void SetCaptureWindow(WindowId w);
    void BeginMove(HeadlessWindow* w, Point pointerScreen);
    // Stacking: to the top when shown or raised, to the bottom when lowered.
    void Raise(WindowId w, bool top = true);

private:
    struct Move {
        WindowId window = 0;
        Point grab;
        Point start;
    };
    struct LastClick {
        WindowId window = 0;
        MouseButton button = MouseButton::Left;
        uint64_t ms = 0;
        Point at;
    };
    HeadlessWindow* Find(WindowId w) const;
    // The window that gets pointer input aimed at `w`, and the point in its
    // client coordinates.
    HeadlessWindow* Target(WindowId w, Point client, Point& targetClient);
    void Button(WindowId w, Point client, MouseButton button, bool press);
    void PostOutsidePresses(WindowId pressed, Point screen);
    // A button on no window of ours.
    void DesktopButton(Point screen, MouseButton button, bool press);
    void PaintInvalidWindows();

    EventLoop& loop_;
    Size screen_;
    std::map<WindowId, HeadlessWindow*> windows_;
    std::vector<WindowId> stack_;  // bottom to top
    WindowId lastId_ = 0;
    WindowId foreground_ = 0;
    WindowId capture_ = 0;
    WindowId pointerIn_ = 0;
    Point pointer_;
    WPARAM buttons_ = 0;
    Move move_;
    LastClick lastClick_;
};

}  // namespace platform
