#pragma once
// Reads back what a display's CRTCs really have loaded, for tests.
#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace testsupport {

struct CrtcGamma {
    std::vector<uint16_t> red, green, blue;
    bool IsIdentity() const;
};

// A connection of its own that stays open between reads. Xvfb may give
// garbage for a ramp whose client has gone: a reader connected before the
// program under test exits still reads what it left.
class CrtcGammaReader {
public:
    explicit CrtcGammaReader(const std::string& display);
    ~CrtcGammaReader();
    CrtcGammaReader(const CrtcGammaReader&) = delete;
    CrtcGammaReader& operator=(const CrtcGammaReader&) = delete;

    bool Ok() const { return dpy_ != nullptr; }
    int Screens() const;
    // CRTC `crtcIndex` of screen `screen`; false when there is none.
    bool Read(CrtcGamma& out, int crtcIndex = 0, int screen = 0);

private:
    Display* dpy_ = nullptr;
};

// False when the display or a gamma-capable CRTC cannot be reached.
bool ReadCrtcGamma(const std::string& display, CrtcGamma& out, int crtcIndex = 0, int screen = 0);

}  // namespace testsupport
