#pragma once
// Where the screen's tint goes: the gamma ramp of every output of the
// session's display, through whatever the platform offers.
#include "platform/GammaRamp.h"

namespace platform {

class IGammaOutput {
public:
    virtual ~IGammaOutput() = default;
    // Whether a ramp reaches the screen at all; without it every load and
    // seal does nothing and the screen keeps its colours.
    virtual bool HasGamma() const = 0;
    // Loads the ramp into every output, resampled to each output's size.
    // Safe from any thread; an output that refuses it is skipped.
    virtual void Load(const GammaRamp& ramp) = 0;
    // Loads the identity ramp, waits until it is on the screen, and ignores
    // every later load: at exit no worker thread can tint the screen again.
    virtual void SealWithIdentity() = 0;
};

}  // namespace platform
