#pragma once
// An X11 session: windows, gamma, idle time and the full-screen test on the
// X display, the session lock over D-Bus, the notification-area icon as a
// StatusNotifierItem or in the XEmbed tray.
#include "platform/Platform.h"

namespace platform {

class DesktopWatcher;
class GammaDisplay;
class SessionLock;
class WaylandTint;
class X11WindowSystem;

class X11Platform : public Platform {
public:
    // `displayName`: empty for $DISPLAY. Check Ok() afterwards.
    X11Platform(EventLoop& loop, const std::string& displayName);
    ~X11Platform() override;

    bool Ok() const;
    // Whether the display's outputs are XWayland's.
    bool OnXWayland() const;
    // A Wayland session: X ramps go nowhere there, so the tint goes through
    // the compositor, and the idle time comes from it where it tells. Both
    // are reached when first asked for: a start that only hands a command
    // to the running Tavolen must not take the outputs' gamma from it.
    void UseWaylandSession() { wayland_ = true; }

    Capabilities Caps() const override;
    const std::string& DisplayName() const override { return displayName_; }
    std::string GammaNotice() const override;
    WindowSystem& Windows() override;
    IGammaOutput& Gamma() override;
    IDesktopState& Desktop() override;
    std::unique_ptr<ITrayHost> NewTray() override;
    bool SendToWindow(WindowId window, const std::string& display, uint32_t msg) override;
    void OnConnectionLost(std::function<void()> hook) override;

private:
    class DesktopSide;
    void OpenWaylandBackEnds() const;

    EventLoop& loop_;
    std::string displayName_;
    std::unique_ptr<GammaDisplay> gamma_;
    bool wayland_ = false;
    mutable bool waylandOpened_ = false;
    mutable std::unique_ptr<WaylandTint> tint_;
    std::unique_ptr<DesktopSide> desktop_;
    std::unique_ptr<X11WindowSystem> windows_;
};

}  // namespace platform
