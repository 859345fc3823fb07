// The KDE back-end: which temperature a ramp maps to, and what KWin's night
// light (a stand-in on a private bus) is asked.
#include "platform/linux/ColourTemperature.h"
#include "platform/linux/KWinColorCorrect.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DbusDaemon.h"
#include "tests/support/FakeKWinNightLight.h"

#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using testsupport::FakeKWinNightLight;
using Flavour = FakeKWinNightLight::Flavour;

// A ramp like the program's colour tables: identity scaled per channel by
// 1 - k * d at strength d (0..1).
struct Colour {
    const char* name;
    double kr, kg, kb;
};
// The entries are used by position: index 0 is the recommended colour, 1 red and 2 yellow. At full
// strength, for example, the recommended colour scales red, green and blue by 0.9, 0.75 and 0.5.
const Colour kWarmColours[] = {
    {"recommended", 0.1, 0.25, 0.5},
    {"red", 0, 0.5, 0.5},
    {"yellow", 0, 0, 0.5},
};

// Entry i is i * 257 times the channel's factor, truncated to 16 bits. A factor of 1 spans the
// full range, since 255 * 257 = 65535. A factor of 0.5 at i = 255 gives 32767.5, stored as 32767.
platform::GammaRamp Scaled(double r, double g, double b) {
    platform::GammaRamp ramp {};
    for (int i = 0; i < 256; ++i) {
        ramp.red[i] = static_cast<uint16_t>(i * 257 * r);
        ramp.green[i] = static_cast<uint16_t>(i * 257 * g);
        ramp.blue[i] = static_cast<uint16_t>(i * 257 * b);
    }
    return ramp;
}

// Each channel factor is 1 - k * d. Red at d = 1, for example, becomes Scaled(1, 0.5, 0.5), and d
// = 0 always yields the unscaled ramp.
platform::GammaRamp AtStrength(const Colour& c, double d) { return Scaled(1 - c.kr * d, 1 - c.kg * d, 1 - c.kb * d); }

// Returns the requests from index from onward. std::min clamps an index past the end to an empty
// result instead of an iterator beyond end().
std::vector<std::string> After(const FakeKWinNightLight& kwin, size_t from) {
    const auto all = kwin.Requests();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
}

}  // namespace

// Equal channels map to the neutral temperature at any scale, even all zero. So only the ratio
// between channels decides the temperature, not their brightness.
TEST(ColourTemperature, NeutralWhitesMapToTheNeutralTemperature) {
    EXPECT_EQ(platform::NearestColourTemperature(platform::IdentityRamp()), platform::kNeutralTemperature);
    EXPECT_EQ(platform::NearestColourTemperature(Scaled(0.5, 0.5, 0.5)), platform::kNeutralTemperature);  // dimmed
    EXPECT_EQ(platform::NearestColourTemperature(Scaled(0, 0, 0)), platform::kNeutralTemperature);
    // The reddest white is the lowest temperature.
    EXPECT_EQ(platform::NearestColourTemperature(Scaled(1, 0, 0)), platform::kLowestTemperature);
}

// Steps strength from 0 to 100 percent for each colour. Every step must give a temperature no
// higher than the one before and a multiple of kTemperatureStep. previous starts at neutral, so
// strength 0 must not exceed it either.
TEST(ColourTemperature, AWarmerTableNeverGivesAHigherTemperature) {
    for (const Colour& c : kWarmColours) {
        SCOPED_TRACE(c.name);
        int previous = platform::kNeutralTemperature;
        for (int level = 0; level <= 100; ++level) {
            const int t = platform::NearestColourTemperature(AtStrength(c, level / 100.0));
            EXPECT_LE(t, previous) << "strength " << level;
            EXPECT_EQ(t % platform::kTemperatureStep, 0);
            previous = t;
        }
    }
    // Full strength lands where night lights usually sit, the red lowest.
    const int recommended = platform::NearestColourTemperature(AtStrength(kWarmColours[0], 1));
    const int red = platform::NearestColourTemperature(AtStrength(kWarmColours[1], 1));
    const int yellow = platform::NearestColourTemperature(AtStrength(kWarmColours[2], 1));
    // The bounds are bands, not exact values. Red must also come out strictly cooler than
    // recommended, because its green and blue drop further.
    EXPECT_GE(recommended, 3000);
    EXPECT_LE(recommended, 4500);
    EXPECT_GE(yellow, 3000);
    EXPECT_LE(yellow, 4500);
    EXPECT_GE(red, 1500);
    EXPECT_LT(red, recommended);
}

// Each flavour gets its own bus and fake, so requests from one run cannot leak into the other.
// Only two requests may reach the fake over the six loads: one preview for the first warm ramp and
// one stopPreview for the identity that follows it.
TEST(KWinColorCorrect, PreviewsTheNearestTemperatureAndStopsForANeutralRamp) {
    for (Flavour flavour : {Flavour::Plasma6, Flavour::Plasma5}) {
        SCOPED_TRACE(flavour == Flavour::Plasma6 ? "Plasma 6" : "Plasma 5");
        testsupport::DbusDaemon bus;
        ASSERT_TRUE(bus.Ok());
        FakeKWinNightLight kwin(bus.Address(), flavour);
        ASSERT_TRUE(kwin.Ok());
        platform::KWinColorCorrect tint(bus.Address());
        ASSERT_TRUE(tint.Ok());
        EXPECT_TRUE(tint.HasGamma());

        const platform::GammaRamp warm = AtStrength(kWarmColours[0], 1);
        const int t = platform::NearestColourTemperature(warm);
        tint.Load(platform::IdentityRamp());  // nothing shown yet: nothing to stop
        tint.Load(warm);
        tint.Load(warm);  // unchanged: not asked again
        EXPECT_EQ(tint.PreviewTemperature(), t);
        tint.Load(platform::IdentityRamp());
        tint.Load(Scaled(0.5, 0.5, 0.5));  // dimming only: still neutral
        // The dimmed ramp after the stop adds nothing, because it maps to neutral while nothing is
        // shown. That leaves exactly these two entries.
        EXPECT_EQ(kwin.Requests(), (std::vector<std::string>{"preview " + std::to_string(t), "stopPreview"}));
        // Zero here stands for no preview being shown, as it also does after a refusal.
        EXPECT_EQ(tint.PreviewTemperature(), 0);
        EXPECT_TRUE(tint.LastLoadOk());
    }
}

// Both services are on the bus, and the Plasma 5 one registers first. Even so, the one warm load
// reaches only the Plasma 6 fake.
TEST(KWinColorCorrect, ThePlasma6ServiceComesFirst) {
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    FakeKWinNightLight plasma5(bus.Address(), Flavour::Plasma5);
    FakeKWinNightLight plasma6(bus.Address(), Flavour::Plasma6);
    platform::KWinColorCorrect tint(bus.Address());
    tint.Load(AtStrength(kWarmColours[1], 1));
    EXPECT_EQ(plasma6.Requests().size(), 1u);
    EXPECT_TRUE(plasma5.Requests().empty());
}

TEST(KWinColorCorrect, NoNightLightIsNotOk) {
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    {
        // The back-end is scoped so that it is gone before any fake appears. It sees a bus with no
        // night light at all.
        platform::KWinColorCorrect tint(bus.Address());
        EXPECT_FALSE(tint.Ok());
        EXPECT_FALSE(tint.HasGamma());
    }
    // A service that reports itself unavailable counts as none. Load then sends it nothing.
    FakeKWinNightLight unavailable(bus.Address(), Flavour::Plasma5, /*available=*/false);
    platform::KWinColorCorrect tint(bus.Address());
    EXPECT_FALSE(tint.Ok());
    tint.Load(AtStrength(kWarmColours[0], 1));
    EXPECT_TRUE(unavailable.Requests().empty());
}

TEST(KWinColorCorrect, ThePreviewIsSentAgainBeforeKWinDropsIt) {
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    FakeKWinNightLight kwin(bus.Address(), Flavour::Plasma6);
    // A 50 ms refresh period makes the resending visible within the test's 5 s wait.
    platform::KWinColorCorrect tint(bus.Address(), /*refreshMs=*/50);
    const platform::GammaRamp warm = AtStrength(kWarmColours[2], 1);
    const std::string preview = "preview " + std::to_string(platform::NearestColourTemperature(warm));
    tint.Load(warm);
    // Three recorded requests, all equal to the first preview, show that the resends repeat the
    // same temperature rather than asking for something new.
    ASSERT_TRUE(testsupport::WaitFor([&] { return kwin.Requests().size() >= 3; }, 5000));
    for (const std::string& r : kwin.Requests()) EXPECT_EQ(r, preview);

    tint.Load(platform::IdentityRamp());
    // stopped is read after Load returns, so index stopped - 1 is the stop itself. The 250 ms
    // wait, five refresh periods, then shows that no preview follows it.
    const size_t stopped = kwin.Requests().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(After(kwin, stopped - 1), std::vector<std::string>{"stopPreview"});
}

TEST(KWinColorCorrect, TheSealStopsThePreviewAndNothingTintsAfterIt) {
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    FakeKWinNightLight kwin(bus.Address(), Flavour::Plasma6);
    platform::KWinColorCorrect tint(bus.Address(), /*refreshMs=*/50);
    tint.Load(AtStrength(kWarmColours[0], 1));
    // Sealing while a preview is shown ends it with a stopPreview.
    tint.SealWithIdentity();
    const size_t sealed = kwin.Requests().size();
    EXPECT_EQ(kwin.Requests().back(), "stopPreview");
    tint.Load(AtStrength(kWarmColours[1], 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // several refresh periods
    // Neither the warm load after the seal nor the refresh timer may add a request.
    EXPECT_EQ(kwin.Requests().size(), sealed);
}

TEST(KWinColorCorrect, ARefusedRequestIsReportedAndAskedAgain) {
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    FakeKWinNightLight kwin(bus.Address(), Flavour::Plasma6);
    platform::KWinColorCorrect tint(bus.Address());
    // The handler may be called from outside the test's own flow, so the vector it fills is
    // guarded by a mutex.
    std::mutex lock;
    std::vector<std::string> failures;
    tint.SetFailureHandler([&](const std::string& e) {
        std::lock_guard<std::mutex> g(lock);
        failures.push_back(e);
    });
    const platform::GammaRamp warm = AtStrength(kWarmColours[0], 1);
    kwin.Refuse(true);
    tint.Load(warm);
    // A refused request leaves the back-end reporting no gamma and no preview temperature, and the
    // handler receives one message.
    EXPECT_FALSE(tint.LastLoadOk());
    EXPECT_FALSE(tint.HasGamma());
    EXPECT_EQ(tint.PreviewTemperature(), 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("night light refused"), std::string::npos) << failures[0];

    kwin.Refuse(false);
    // The same ramp is asked for again rather than skipped as unchanged, because the refused one
    // never counted as shown. The count of one shows that the fake records only the request it
    // accepted.
    tint.Load(warm);
    EXPECT_TRUE(tint.LastLoadOk());
    EXPECT_EQ(kwin.Requests().size(), 1u);
}
