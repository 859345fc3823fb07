#pragma once
// Reads back what a display's first CRTC really has loaded, for tests.
#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace testsupport {

struct CrtcGamma {
    std::vector<uint16_t> red, green, blue;
    bool IsIdentity() const;
};

// False when the display or a gamma-capable CRTC cannot be reached.
bool ReadCrtcGamma(const std::string& display, CrtcGamma& out, int crtcIndex = 0);
// The same through a connection the caller holds: one opened before the
// program exits reads what it left, where a new one may read garbage.
bool ReadCrtcGamma(_XDisplay* dpy, CrtcGamma& out, int crtcIndex = 0);

}  // namespace testsupport
