#pragma once
// A stand-in for Mutter's display configuration service on a test bus: it
// lists CRTCs with the gamma sizes the test gives, holds and records every
// ramp set, refuses what Mutter refuses (a stale serial, an unknown CRTC)
// and what the test tells it to, and announces monitor changes.
#include "tests/support/FakeDbusService.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class FakeMutterDisplayConfig {
public:
    struct Crtc {
        uint32_t id;
        int gammaSize;  // 0: the CRTC has no gamma table
    };
    struct Ramp {
        std::vector<uint16_t> red, green, blue;
    };
    struct SetCall {
        uint32_t serial;
        uint32_t crtc;
        Ramp ramp;
    };

    FakeMutterDisplayConfig(const std::string& address, std::vector<Crtc> crtcs, uint32_t serial = 1);
    bool Ok() const { return service_ && service_->Ok(); }

    // Every SetCrtcGamma taken, in order.
    std::vector<SetCall> Calls() const;
    // The ramp a CRTC holds now (identity until one is set); empty for an
    // unknown CRTC.
    Ramp Held(uint32_t crtc) const;
    // Answers every SetCrtcGamma with an error from now on.
    void RefuseSetGamma(bool refuse);
    // Replaces the CRTCs (new ones hold identity), takes the new serial and
    // emits MonitorsChanged unless told not to (a client may call between
    // the change and the signal).
    void ChangeMonitors(std::vector<Crtc> crtcs, uint32_t serial, bool announce = true);

private:
    GVariant* Handle(const std::string& method, GVariant* params);

    mutable std::mutex lock_;
    uint32_t serial_;
    std::vector<Crtc> crtcs_;
    std::vector<Ramp> held_;  // by index in crtcs_
    std::vector<SetCall> calls_;
    bool refuse_ = false;
    std::unique_ptr<FakeDbusService> service_;
};

}  // namespace testsupport
