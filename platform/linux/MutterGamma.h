#pragma once
// The tint on GNOME under Wayland, through Mutter's display configuration
// service (org.gnome.Mutter.DisplayConfig on the session bus).
//
// Can: load our ramp into every CRTC Mutter lists, resampled to the gamma
// size each one reports; follow monitor changes (a new serial) and load the
// current ramp again; say when Mutter refuses a ramp.
// Cannot: keep the ramp when Mutter itself rewrites the CRTC's gamma (its
// own night light or a colour profile change does); and Mutter keeps a ramp
// after we are gone (it restores nothing when our connection closes), so
// the seal at exit is what puts identity back.
#include "platform/GammaOutput.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class MutterGamma final : public IGammaOutput {
public:
    // Empty address: the session bus of the environment.
    explicit MutterGamma(const std::string& busAddress = std::string());
    ~MutterGamma() override;
    MutterGamma(const MutterGamma&) = delete;
    MutterGamma& operator=(const MutterGamma&) = delete;

    // Mutter answers and lists at least one CRTC whose gamma it can read.
    bool Ok() const;
    // Ok(), and the last load was not refused.
    bool HasGamma() const override;
    void Load(const GammaRamp& ramp) override;
    void SealWithIdentity() override;

    // Whether every CRTC took the last ramp (a load, or the reload after a
    // monitor change); false when there was none to take it.
    bool LastLoadOk() const;
    // Called with Mutter's error text whenever a ramp is refused, on the
    // thread that loaded it (monitor changes load on a thread of this class).
    void SetFailureHandler(std::function<void(const std::string& error)> handler);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
