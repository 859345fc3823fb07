// The GNOME back-end against a stand-in for Mutter's display configuration
// service on a private bus: what each CRTC receives, monitor changes, the
// seal, and refusals.
#include "platform/linux/MutterGamma.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DbusDaemon.h"
#include "tests/support/FakeMutterDisplayConfig.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace {

using testsupport::FakeMutterDisplayConfig;
using Channel = std::vector<uint16_t>;

// A ramp whose channels differ and curve, so that a swapped channel or a
// misplaced sample shows.
platform::GammaRamp WarmRamp() {
    // The channels differ on purpose. Red is linear over the full range, green is quadratic and
    // peaks at 255 * 255 * 0.8 = 52020, and blue is linear but stops at 255 * 128 = 32640.
    platform::GammaRamp r {};
    for (int i = 0; i < 256; ++i) {
        r.red[i] = static_cast<uint16_t>(i * 257);
        r.green[i] = static_cast<uint16_t>(i * i * 0.8);
        r.blue[i] = static_cast<uint16_t>(i * 128);
    }
    return r;
}

// Copies the 256 entries into a vector so they compare directly with what the fake holds.
Channel Of(const uint16_t in[256]) { return Channel(in, in + 256); }

// A 1024-entry channel drawn from a 256-entry one: the ends match, entries
// that fall on an input entry (every 341st: 1023 = 3 * 341, 255 = 3 * 85)
// equal it, and every other entry lies between its two input neighbours.
void ExpectResampledTo1024(const Channel& out, const uint16_t in[256], const char* channel) {
    SCOPED_TRACE(channel);
    ASSERT_EQ(out.size(), 1024u);
    // For k = 0 to 3, output entries 0, 341, 682 and 1023 must equal input entries 0, 85, 170 and
    // 255.
    for (int k = 0; k <= 3; ++k) EXPECT_EQ(out[341 * k], in[85 * k]) << "entry " << 341 * k;
    for (int j = 0; j < 1024; ++j) {
        // lo is j's position on the input scale, rounded down. For example, j = 500 gives 127500 /
        // 1023 = 124, so entry 500 must lie between inputs 124 and 125. hi is clamped so that j =
        // 1023 compares only against entry 255.
        const int lo = j * 255 / 1023;
        const int hi = std::min(lo + 1, 255);
        EXPECT_GE(out[j], std::min(in[lo], in[hi])) << "entry " << j;
        EXPECT_LE(out[j], std::max(in[lo], in[hi])) << "entry " << j;
    }
}

// By default the fixture offers CRTC 0 with 256 entries and CRTC 1 with 1024. The fake is created
// only if the bus came up, and Ok() requires both. bus is declared first, so the fake is destroyed
// before its bus.
struct Fixture {
    testsupport::DbusDaemon bus;
    std::unique_ptr<FakeMutterDisplayConfig> mutter;
    explicit Fixture(std::vector<FakeMutterDisplayConfig::Crtc> crtcs = {{0, 256}, {1, 1024}}) {
        if (bus.Ok()) mutter = std::make_unique<FakeMutterDisplayConfig>(bus.Address(), std::move(crtcs));
    }
    bool Ok() const { return mutter && mutter->Ok(); }
};

}  // namespace

TEST(MutterGamma, EachCrtcGetsTheRampAtItsOwnSize) {
    Fixture f;
    ASSERT_TRUE(f.Ok());
    platform::MutterGamma gamma(f.bus.Address());
    ASSERT_TRUE(gamma.Ok());
    const platform::GammaRamp ramp = WarmRamp();
    gamma.Load(ramp);
    EXPECT_TRUE(gamma.LastLoadOk());
    EXPECT_TRUE(gamma.HasGamma());

    // CRTC 0 has the ramp's own size, so it must hold an exact copy. CRTC 1 must hold a resampled
    // one.
    const auto small = f.mutter->Held(0);
    EXPECT_EQ(small.red, Of(ramp.red));
    EXPECT_EQ(small.green, Of(ramp.green));
    EXPECT_EQ(small.blue, Of(ramp.blue));
    const auto large = f.mutter->Held(1);
    ExpectResampledTo1024(large.red, ramp.red, "red");
    ExpectResampledTo1024(large.green, ramp.green, "green");
    ExpectResampledTo1024(large.blue, ramp.blue, "blue");
}

TEST(MutterGamma, AMonitorChangeLoadsTheRampAgainOnTheNewCrtcs) {
    Fixture f;
    ASSERT_TRUE(f.Ok());
    platform::MutterGamma gamma(f.bus.Address());
    const platform::GammaRamp ramp = WarmRamp();
    gamma.Load(ramp);
    // CRTC 0 goes, CRTC 2 (512 entries) comes, at a new serial.
    f.mutter->ChangeMonitors({{1, 1024}, {2, 512}}, 7);
    // No second Load is made. The back-end must react to the change itself, and the wait ends once
    // CRTC 2's last green entry matches the ramp's last one.
    ASSERT_TRUE(testsupport::WaitFor([&] { return f.mutter->Held(2).green.at(511) == ramp.green[255]; }, 5000));
    const auto held = f.mutter->Held(2);
    ASSERT_EQ(held.blue.size(), 512u);
    EXPECT_EQ(held.blue.back(), ramp.blue[255]);
    EXPECT_GE(held.blue[256], ramp.blue[127]);  // at 127.75 on the input's scale
    EXPECT_LE(held.blue[256], ramp.blue[128]);
    // Every call the fake recorded for the new CRTC must carry the serial given with the change.
    for (const auto& call : f.mutter->Calls())
        if (call.crtc == 2) {
            EXPECT_EQ(call.serial, 7u);
        }
    EXPECT_TRUE(gamma.LastLoadOk());
}

TEST(MutterGamma, ALoadRacingAMonitorChangeReadsTheNewSerial) {
    Fixture f;
    ASSERT_TRUE(f.Ok());
    platform::MutterGamma gamma(f.bus.Address());
    std::vector<std::string> failures;
    gamma.SetFailureHandler([&](const std::string& e) { failures.push_back(e); });
    // The serial moves to 9 without a signal, so the back-end holds an old serial when it loads.
    // The load must still succeed, reach CRTC 1 and report no failure.
    f.mutter->ChangeMonitors({{0, 256}, {1, 1024}}, 9, /*announce=*/false);
    gamma.Load(WarmRamp());
    EXPECT_TRUE(gamma.LastLoadOk());
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(f.mutter->Held(1).red.back(), WarmRamp().red[255]);
}

TEST(MutterGamma, NothingToTintIsNotOk) {
    struct Case {
        const char* what;
        bool service;
        std::vector<FakeMutterDisplayConfig::Crtc> crtcs;
    };
    // The cases are no service at all, a service with no CRTC, and one whose only CRTC has a gamma
    // size of zero. Each must leave the back-end not Ok and make Load fail.
    const Case cases[] = {
        {"no service on the bus", false, {}},
        {"no CRTC", true, {}},
        {"only a CRTC without gamma", true, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::DbusDaemon bus;
        ASSERT_TRUE(bus.Ok());
        std::unique_ptr<FakeMutterDisplayConfig> mutter;
        if (c.service) mutter = std::make_unique<FakeMutterDisplayConfig>(bus.Address(), c.crtcs);
        platform::MutterGamma gamma(bus.Address());
        EXPECT_FALSE(gamma.Ok());
        EXPECT_FALSE(gamma.HasGamma());
        gamma.Load(WarmRamp());
        EXPECT_FALSE(gamma.LastLoadOk());
    }
    // An address that cannot be connected also leaves the back-end not Ok.
    platform::MutterGamma noBus("unix:path=/nonexistent/bus");
    EXPECT_FALSE(noBus.Ok());
}

TEST(MutterGamma, TheSealLoadsIdentityAndNothingTintsAfterIt) {
    Fixture f;
    ASSERT_TRUE(f.Ok());
    platform::MutterGamma gamma(f.bus.Address());
    gamma.Load(WarmRamp());
    gamma.SealWithIdentity();
    const platform::GammaRamp& identity = platform::IdentityRamp();
    // The seal writes identity at each CRTC's own size: an exact copy on the 256-entry CRTC and a
    // resampled one on the 1024-entry CRTC.
    EXPECT_EQ(f.mutter->Held(0).green, Of(identity.green));
    ExpectResampledTo1024(f.mutter->Held(1).blue, identity.blue, "blue");

    const size_t calls = f.mutter->Calls().size();
    gamma.Load(WarmRamp());
    // A load after the seal adds no call to the fake.
    EXPECT_EQ(f.mutter->Calls().size(), calls);

    // A monitor change after the seal loads identity, not the last tint:
    // CRTC 1 comes back with a table of another size.
    f.mutter->ChangeMonitors({{0, 256}, {1, 512}}, 5);
    // The wait is for exactly one call per CRTC in the new layout. Each must end at 65535 in green
    // and blue, as identity does. The warm ramp would end at 52020 and 32640.
    ASSERT_TRUE(testsupport::WaitFor([&] { return f.mutter->Calls().size() == calls + 2; }, 5000));
    const auto after = f.mutter->Calls();
    for (size_t i = calls; i < after.size(); ++i) {
        const auto& ramp = after[i].ramp;
        EXPECT_EQ(ramp.green.back(), 65535u);
        EXPECT_EQ(ramp.blue.back(), 65535u);
    }
}

TEST(MutterGamma, ARefusedRampIsReportedNotTakenAsSuccess) {
    Fixture f;
    ASSERT_TRUE(f.Ok());
    platform::MutterGamma gamma(f.bus.Address());
    std::mutex lock;
    std::vector<std::string> failures;
    gamma.SetFailureHandler([&](const std::string& e) {
        std::lock_guard<std::mutex> g(lock);
        failures.push_back(e);
    });
    // While refusals are on, the load must fail, report no gamma and reach the handler once with a
    // message naming the refusal.
    f.mutter->RefuseSetGamma(true);
    gamma.Load(WarmRamp());
    EXPECT_FALSE(gamma.LastLoadOk());
    EXPECT_FALSE(gamma.HasGamma());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("gamma table refused"), std::string::npos) << failures[0];

    f.mutter->RefuseSetGamma(false);
    // Once refusals are lifted, the same load succeeds. The failure count stays at one, so a
    // success is not reported as a failure.
    gamma.Load(WarmRamp());
    EXPECT_TRUE(gamma.LastLoadOk());
    EXPECT_TRUE(gamma.HasGamma());
    EXPECT_EQ(failures.size(), 1u);
}
