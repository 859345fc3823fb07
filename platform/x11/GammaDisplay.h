#pragma once
// Loads gamma ramps into every CRTC of every screen of an X display through
// XRandR, on a
// connection of its own so that worker threads can load ramps while the UI
// thread waits for events. CRTCs that appear later (a monitor plugged in)
// get the current ramp as soon as their RandR event is processed.
#include "platform/GammaOutput.h"

#include <memory>
#include <string>

namespace platform {

class GammaDisplay : public IGammaOutput {
public:
    // Opens `displayName` (empty: $DISPLAY). Check Ok() afterwards.
    explicit GammaDisplay(const std::string& displayName = std::string());
    ~GammaDisplay() override;
    GammaDisplay(const GammaDisplay&) = delete;
    GammaDisplay& operator=(const GammaDisplay&) = delete;

    // The display could be opened.
    bool Ok() const;
    // The display's outputs are XWayland's ("XWAYLAND0", ...): its ramps
    // are accepted and read back but never reach a real output.
    bool OutputsAreXWayland() const;
    // The server has RandR 1.2 (CRTC gamma). Without it every load, event
    // and seal does nothing and the screen keeps its colours.
    bool HasGamma() const override;
    // Loads the ramp into every CRTC of every screen, resampled to each
    // CRTC's gamma size.
    // Safe from any thread. A CRTC that refuses the ramp is skipped.
    void Load(const GammaRamp& ramp) override;
    // Waits until the server has processed every load so far.
    void Sync();
    // The connection's descriptor, for the UI loop to watch.
    int EventFd() const;
    // Handles pending RandR events: re-reads the CRTCs and loads the last
    // ramp into all of them.
    void ProcessEvents();
    // Number of CRTCs that accept gamma ramps.
    int CrtcCount() const;
    // Loads the identity ramp, waits for the server, and ignores every later
    // Load: at exit no worker thread can tint the screen again.
    void SealWithIdentity() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Loads the identity ramp through a fresh connection to `displayName`; used
// when the program's own connection is gone. False when nothing was reached.
bool RestoreIdentityOn(const std::string& displayName);


}  // namespace platform
