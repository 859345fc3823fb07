#pragma once
// The tint on Windows: the gamma ramp of every display (one device context
// per monitor, SetDeviceGammaRamp). Windows may refuse a ramp far from the
// identity on some drivers; such a monitor is skipped, never reported as
// tinted.
#include "platform/GammaOutput.h"

#include <mutex>

namespace platform::win32 {

class DeviceGamma : public IGammaOutput {
public:
    DeviceGamma();
    bool HasGamma() const override { return hasGamma_; }
    void Load(const GammaRamp& ramp) override;
    void SealWithIdentity() override;
    // How many monitors took the last load.
    int LastLoaded() const;

private:
    int LoadEverywhere(const GammaRamp& ramp);

    bool hasGamma_ = false;
    mutable std::mutex lock_;
    bool sealed_ = false;
    int lastLoaded_ = 0;
};

}  // namespace platform::win32
