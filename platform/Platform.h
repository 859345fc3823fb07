#pragma once
// The session's back-ends, chosen once at start-up and owned here: the
// program asks this object for its loop, its display's gamma output, the
// desktop's state and the notification area, and asks what the session can
// do rather than assuming it. Which back-ends a session gets (X11 today;
// other gamma back-ends or other window systems later) is decided in Open().
#include "platform/Messages.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class EventLoop;
class IDesktopState;
class IGammaOutput;
class ITrayHost;
class WindowSystem;

// What a session may lack besides what its window system may lack (asked
// with WindowSystem::Has).
struct Capabilities {
    // A gamma ramp reaches the screen.
    bool gammaRamp = false;
    // What reaches the screen is only a colour temperature near the ramp's
    // white point: no dimming, no exact colour.
    bool tintApproximate = false;
    // A notification area exists for the icon (now or once a tray appears).
    bool systemTray = false;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Opens the session's display and its back-ends on `loop`, which must
    // outlive the platform. Null, with a one-line reason in `why`, when the
    // session cannot be reached at all.
    static std::unique_ptr<Platform> Open(EventLoop& loop, std::string& why);

    virtual Capabilities Caps() const = 0;
    // The display this session shows its windows on, as another process of
    // the user would name it (the second start's record).
    virtual const std::string& DisplayName() const = 0;
    // Why the screen cannot be tinted, when Caps().gammaRamp is false.
    virtual std::string GammaNotice() const = 0;

    // The session's windows, made on first use (a second start that only
    // hands over never opens them).
    virtual WindowSystem& Windows() = 0;
    virtual IGammaOutput& Gamma() = 0;
    virtual IDesktopState& Desktop() = 0;
    // A new notification-area icon (not yet shown).
    virtual std::unique_ptr<ITrayHost> NewTray() = 0;

    // Delivers `msg` to a window of another process on `display` (a second
    // start raising the running instance). False when it cannot be reached.
    virtual bool SendToWindow(WindowId window, const std::string& display, uint32_t msg) = 0;
    // Runs when the display connection is lost, before the process ends:
    // what can still be restored or saved.
    virtual void OnConnectionLost(std::function<void()> hook) = 0;
};

}  // namespace platform
