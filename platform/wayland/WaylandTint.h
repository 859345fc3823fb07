#pragma once
// The tint of a Wayland session. XWayland takes X gamma ramps and reads them
// back, but they never reach a real output; what does depends on the
// compositor, tried in this order:
//  - wlroots-style compositors (sway, Hyprland, river, labwc, ...): their
//    gamma control manager, an exact ramp per output;
//  - GNOME: Mutter's DisplayConfig, an exact ramp per CRTC;
//  - KDE: KWin's night light preview, a colour temperature near the ramp's
//    white point (approximate: no dimming);
//  - anything else: nothing, said as such, and every load does nothing.
#include "platform/GammaOutput.h"

#include <memory>
#include <string>

namespace platform {

class EventLoop;

class WaylandTint : public IGammaOutput {
public:
    // Asks the compositor and the session bus; never fails (the last choice
    // is "none"). Watches the chosen back-end's events on `loop`, which must
    // outlive this object.
    static std::unique_ptr<WaylandTint> Choose(EventLoop& loop);
    ~WaylandTint() override;

    // "wlr-gamma-control", "mutter", "kwin" or "none".
    const std::string& BackendName() const { return name_; }
    bool Approximates() const { return approximate_; }
    // Why nothing tints, when BackendName() is "none".
    std::string Notice() const;

    bool HasGamma() const override { return output_ && output_->HasGamma(); }
    void Load(const GammaRamp& ramp) override;
    void SealWithIdentity() override;

private:
    explicit WaylandTint(EventLoop& loop) : loop_(loop) {}

    EventLoop& loop_;
    std::string name_ = "none";
    bool approximate_ = false;
    std::unique_ptr<IGammaOutput> output_;
    // The descriptor the loop watches for the compositor's events, -1: none.
    int watchedFd_ = -1;
};

// Whether this is a Wayland session: WAYLAND_DISPLAY or
// XDG_SESSION_TYPE=wayland in the environment, or an X display whose outputs
// are XWayland's.
bool IsWaylandSession(bool xwaylandOutputs);

}  // namespace platform
