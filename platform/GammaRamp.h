#pragma once
// A display gamma ramp: 256 output intensities (0..65535) per channel.
#include <cstdint>

namespace platform {

struct GammaRamp {
    uint16_t red[256];
    uint16_t green[256];
    uint16_t blue[256];
};

// Entry i = i * 257 in every channel.
const GammaRamp& IdentityRamp();

// Resamples a 256-entry channel to `size` entries (linear interpolation), for
// outputs whose ramps have another size.
void ResampleChannel(const uint16_t in[256], uint16_t* out, int size);

}  // namespace platform
