/*
 * Builds the identity ramp once and linearly resamples 256-entry channels to other sizes.
 */
#include "platform/GammaRamp.h"

namespace platform {

const GammaRamp& IdentityRamp() {
    static const GammaRamp ramp = [] {
        GammaRamp r {};
        // Multiplying by 257 spreads 0..255 over 0..65535: 255 * 257 = 65535.
        for (int i = 0; i < 256; ++i) r.red[i] = r.green[i] = r.blue[i] = static_cast<uint16_t>(i * 257);
        return r;
    }();
    return ramp;
}

void ResampleChannel(const uint16_t in[256], uint16_t* out, int size) {
    if (size == 256) {
        for (int i = 0; i < 256; ++i) out[i] = in[i];
        return;
    }
    if (size == 1) {
        out[0] = in[255];
        return;
    }
    for (int j = 0; j < size; ++j) {
        // Position of output entry j on the 0..255 input scale.
        double pos = static_cast<double>(j) * 255.0 / static_cast<double>(size - 1);
        int lo = static_cast<int>(pos);
        if (lo >= 255) {
            out[j] = in[255];
            continue;
        }
        double frac = pos - lo;
        // Example, identity channel, size 3: j = 1 gives pos 127.5, so 32639 + 128.5 + 0.5 rounds
        // to 32768; whole positions add no 0.5.
        out[j] = static_cast<uint16_t>(in[lo] + (in[lo + 1] - in[lo]) * frac + 0.5 * (frac > 0));
    }
}

}  // namespace platform
