// The XRandR back-end on a real Xvfb: what is loaded is what the CRTC holds.
#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/ColourEngine.h"
#include "app/CoreContext.h"
#include "platform/x11/GammaDisplay.h"
#include "platform/x11/XErrors.h"
#include "tests/app/ConfigFixture.h"
#include "tests/support/CrtcGamma.h"
#include "tests/support/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>

using testsupport::CrtcGamma;
using testsupport::ReadCrtcGamma;

TEST(GammaResample, KeepsEndsAndShape) {
    const GammaRamp& id = platform::IdentityRamp();
    uint16_t out[1024];
    platform::ResampleChannel(id.red, out, 1024);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1023], 65535);
    for (int i = 1; i < 1024; ++i) ASSERT_LE(out[i - 1], out[i]);
    uint16_t small[16];
    platform::ResampleChannel(id.red, small, 16);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(small[15], 65535);
    EXPECT_EQ(small[5], 5 * 17 * 257);
}

class GammaOnXvfb : public ConfigFixture {
protected:
    explicit GammaOnXvfb(const testsupport::XvfbOptions& display = testsupport::XvfbOptions()) : x_(display) {}

    void SetUp() override {
        ConfigFixture::SetUp();
        ASSERT_TRUE(x_.Ok());
        platform::InstallXErrorHandlers();
        CreateKey();
        BuildColourTables(app_, TableHalf::ActiveTable);
        BuildColourTables(app_, TableHalf::ColourTables);
    }
    testsupport::XvfbServer x_;
    AppState app_;
    CoreContext ctx_{app_, {}};
};

TEST_F(GammaOnXvfb, StrengthChangeReachesTheCrtc) {
    platform::GammaDisplay gamma(x_.Name());
    ASSERT_TRUE(gamma.Ok());
    ASSERT_GE(gamma.CrtcCount(), 1);
    ctx_.services.rampOutput = [&](const GammaRamp& r) { gamma.Load(r); };
    app_.intelligentMode = false;
    app_.rampReady = true;
    app_.strength = 100;
    ApplyStrength(ctx_);
    gamma.Sync();
    CrtcGamma g;
    ASSERT_TRUE(ReadCrtcGamma(x_.Name(), g));
    ASSERT_EQ(g.red.size(), 256u);  // Xvfb's CRTC takes 256 entries: no resampling
    EXPECT_EQ(g.red[255], 58981);
    EXPECT_EQ(g.green[255], 49151);
    EXPECT_EQ(g.blue[255], 32767);

    app_.strength = 0;
    ApplyStrength(ctx_);
    gamma.Sync();
    ASSERT_TRUE(ReadCrtcGamma(x_.Name(), g));
    EXPECT_TRUE(g.IsIdentity());
    }

TEST_F(GammaOnXvfb, SealLeavesIdentityAndIgnoresLaterLoads) {
    platform::GammaDisplay gamma(x_.Name());
    ASSERT_TRUE(gamma.Ok());
    gamma.Load(ColourTableRamp(app_, 5, 80));
    gamma.SealWithIdentity();
    gamma.Load(ColourTableRamp(app_, 5, 80));
    gamma.Sync();
    CrtcGamma g;
    ASSERT_TRUE(ReadCrtcGamma(x_.Name(), g));
    EXPECT_TRUE(g.IsIdentity());
}

TEST_F(GammaOnXvfb, RestoreThroughAFreshConnection) {
    {
        platform::GammaDisplay gamma(x_.Name());
        gamma.Load(ColourTableRamp(app_, 2, 90));
        gamma.Sync();
    }
    CrtcGamma g;
    ASSERT_TRUE(ReadCrtcGamma(x_.Name(), g));
    EXPECT_FALSE(g.IsIdentity());  // a gamma ramp outlives the client that set it
    EXPECT_TRUE(platform::RestoreIdentityOn(x_.Name()));
    ASSERT_TRUE(ReadCrtcGamma(x_.Name(), g));
    EXPECT_TRUE(g.IsIdentity());
    EXPECT_FALSE(platform::RestoreIdentityOn(":4999"));
}

// A CRTC change announced by RandR (here: another client switches the monitor
// off and on again after resetting the gamma, as a hot-plug would) brings the
// current ramp back on every CRTC at once.
TEST_F(GammaOnXvfb, RandrChangeReloadsTheCurrentRamp) {
    platform::GammaDisplay gamma(x_.Name());
    ASSERT_TRUE(gamma.Ok());
    gamma.Load(ColourTableRamp(app_, 3, 70));
    gamma.Sync();
    ASSERT_TRUE(platform::RestoreIdentityOn(x_.Name()));  // someone else resets the CRTC

    Display* other = XOpenDisplay(x_.Name().c_str());
    ASSERT_NE(other, nullptr);
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(other, DefaultRootWindow(other));
    ASSERT_NE(res, nullptr);
    ASSERT_GE(res->ncrtc, 1);
    XRRCrtcInfo* info = XRRGetCrtcInfo(other, res, res->crtcs[0]);
    ASSERT_NE(info, nullptr);
    XRRSetCrtcConfig(other, res, res->crtcs[0], CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0);
    XRRSetCrtcConfig(other, res, res->crtcs[0], CurrentTime, info->x, info->y, info->mode, info->rotation,
                     info->outputs, info->noutput);
    XSync(other, False);
    XRRFreeCrtcInfo(info);
    XRRFreeScreenResources(res);
    XCloseDisplay(other);

    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            pollfd p{gamma.EventFd(), POLLIN, 0};
            poll(&p, 1, 10);
            gamma.ProcessEvents();
            CrtcGamma g;
            return ReadCrtcGamma(x_.Name(), g) && g.red.size() == 256 && g.red[255] == ColourTableRamp(app_, 3, 70).red[255];
        },
        5000));
}

// An unchanged ramp is not sent again at once, but within a few seconds it
// is: another program's reset of the display does not stand for long.
TEST_F(GammaOnXvfb, AnUnchangedRampIsReassertedOnlyNowAndThen) {
    platform::GammaDisplay gamma(x_.Name());
    ASSERT_TRUE(gamma.Ok());
    const GammaRamp tint = ColourTableRamp(app_, 3, 70);
    auto red255 = [&] {
        CrtcGamma g;
        return ReadCrtcGamma(x_.Name(), g) && g.red.size() == 256 ? g.red[255] : -1;
    };
    gamma.Load(tint);
    gamma.Sync();
    ASSERT_EQ(red255(), tint.red[255]);
    ASSERT_TRUE(platform::RestoreIdentityOn(x_.Name()));  // someone else resets the CRTC
    gamma.Load(tint);
    gamma.Sync();
    EXPECT_EQ(red255(), 65535) << "sent again at once";
    // A different ramp goes out at once.
    const GammaRamp other = ColourTableRamp(app_, 3, 40);
    ASSERT_NE(other.red[255], 65535);
    gamma.Load(other);
    gamma.Sync();
    EXPECT_EQ(red255(), other.red[255]);
    // The same one loaded over and over comes back after a reset within seconds.
    ASSERT_TRUE(platform::RestoreIdentityOn(x_.Name()));
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            gamma.Load(other);
            gamma.Sync();
            return red255() == other.red[255];
        },
        8000));
}

class GammaOnTwoScreens : public GammaOnXvfb {
protected:
    GammaOnTwoScreens() : GammaOnXvfb({.screens = 2}) {}
};

// A display of two screens has CRTCs under each screen's root: all of them
// take the tint and the identity at the seal.
TEST_F(GammaOnTwoScreens, EveryCrtcOfEveryScreenIsTinted) {
    testsupport::CrtcGammaReader reader(x_.Name());
    ASSERT_EQ(reader.Screens(), 2);
    platform::GammaDisplay gamma(x_.Name());
    ASSERT_TRUE(gamma.HasGamma());
    EXPECT_EQ(gamma.CrtcCount(), 2);
    const GammaRamp tint = ColourTableRamp(app_, 3, 70);
    gamma.Load(tint);
    gamma.Sync();
    for (int screen : {0, 1}) {
        CrtcGamma g;
        ASSERT_TRUE(reader.Read(g, 0, screen)) << screen;
        ASSERT_EQ(g.red.size(), 256u);
        EXPECT_EQ(g.red[255], tint.red[255]) << screen;
        EXPECT_EQ(g.green[255], tint.green[255]) << screen;
        EXPECT_EQ(g.blue[128], tint.blue[128]) << screen;
    }
    gamma.SealWithIdentity();
    for (int screen : {0, 1}) {
        CrtcGamma g;
        ASSERT_TRUE(reader.Read(g, 0, screen)) << screen;
        EXPECT_TRUE(g.IsIdentity()) << screen;
    }
}

class GammaWithoutRandr : public GammaOnXvfb {
protected:
    GammaWithoutRandr() : GammaOnXvfb({.randr = false}) {}
};

// A server without RandR is still a display: the back-end says what it
// lacks and then does nothing, and never makes Xlib complain on stderr.
TEST_F(GammaWithoutRandr, OpensButLoadsNothing) {
    ::testing::internal::CaptureStderr();
    platform::GammaDisplay gamma(x_.Name());
    const bool ok = gamma.Ok(), hasGamma = gamma.HasGamma();
    gamma.Load(ColourTableRamp(app_, 5, 80));
    gamma.ProcessEvents();
    gamma.SealWithIdentity();
    gamma.Sync();
    const bool restored = platform::RestoreIdentityOn(x_.Name());
    const std::string complaints = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ok);
    EXPECT_FALSE(hasGamma);
    EXPECT_EQ(gamma.CrtcCount(), 0);
    EXPECT_GE(gamma.EventFd(), 0);
    EXPECT_FALSE(restored);
    EXPECT_EQ(complaints, "");
}
