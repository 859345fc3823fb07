#pragma once
// The gamma ramp a display shows, as the tests read it back from the device,
// and its comparison with what was loaded.
#include <windows.h>

#include "platform/GammaRamp.h"

// The ramp as shown, to the precision of the display: Xorg's dummy driver
// keeps 8 bits of each entry, so the low byte of what was loaded is gone.
inline bool SameShown(const platform::GammaRamp& shown, const platform::GammaRamp& loaded) {
    auto kept = [](int s, int l) { return s - l < 257 && l - s < 257; };
    for (int i = 0; i < 256; ++i)
        if (!kept(shown.red[i], loaded.red[i]) || !kept(shown.green[i], loaded.green[i]) ||
            !kept(shown.blue[i], loaded.blue[i]))
            return false;
    return true;
}
