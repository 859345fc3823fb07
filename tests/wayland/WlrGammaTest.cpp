// The wlroots gamma back-end against the test compositor: the tables each
// output receives, refusals and their retry, outputs that come and go, the
// identity at the end, and loads from a worker thread.
#include <gtest/gtest.h>

#include "platform/wayland/WlrGamma.h"
#include "tests/wayland/TestCompositor.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::GammaRamp;
using testsupport::GammaTable;
using testsupport::TestCompositor;

// A ramp whose channels differ and bend, so that a swapped channel or a
// plain copy instead of resampling shows.
GammaRamp MakeRamp(int seed) {
    GammaRamp r{};
    for (int i = 0; i < 256; ++i) {
        r.red[i] = static_cast<uint16_t>(i * 200 + seed);
        r.green[i] = static_cast<uint16_t>(65535 - i * 250 - seed);
        r.blue[i] = static_cast<uint16_t>(i * i + seed);
    }
    return r;
}

GammaTable Expected(const GammaRamp& ramp, int size) {
    GammaTable t;
    t.red.resize(size);
    t.green.resize(size);
    t.blue.resize(size);
    platform::ResampleChannel(ramp.red, t.red.data(), size);
    platform::ResampleChannel(ramp.green, t.green.data(), size);
    platform::ResampleChannel(ramp.blue, t.blue.data(), size);
    return t;
}

bool SameTable(const GammaTable& a, const GammaTable& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.restored == b.restored;
}

// Runs the back-end's side of the UI loop until `done` or 5 s.
bool PumpUntil(platform::WlrGamma& gamma, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        pollfd p{gamma.EventFd(), POLLIN, 0};
        poll(&p, 1, 20);
        if (!gamma.ProcessEvents()) return done();
    }
    return true;
}

bool LastIs(const TestCompositor& c, int output, const GammaTable& expected) {
    const auto tables = c.Tables(output);
    return !tables.empty() && SameTable(tables.back(), expected);
}

TEST(WlrGammaTest, EachOutputGetsTheRampResampledToItsSize) {
    TestCompositor c;
    ASSERT_TRUE(c.Ok());
    const int small = c.AddOutput(256, "DP-1");
    const int large = c.AddOutput(1024, "HDMI-A-1");
    platform::WlrGamma gamma(c.Socket());
    ASSERT_TRUE(gamma.Ok());
    EXPECT_EQ(gamma.OutputCount(), 2);
    EXPECT_EQ(gamma.HeldCount(), 2);

    const GammaRamp ramp = MakeRamp(7);
    gamma.Load(ramp);
    ASSERT_TRUE(c.WaitForTables(small, 1));
    ASSERT_TRUE(c.WaitForTables(large, 1));
    EXPECT_TRUE(SameTable(c.Tables(small)[0], Expected(ramp, 256)));
    EXPECT_TRUE(SameTable(c.Tables(large)[0], Expected(ramp, 1024)));
    EXPECT_EQ(c.ProtocolErrors(), 0);
    EXPECT_TRUE(gamma.Ok());
}

TEST(WlrGammaTest, NoCompositorOrNoSocketIsNotOk) {
    platform::WlrGamma gamma("/nonexistent/wayland-socket");
    EXPECT_FALSE(gamma.Ok());
    EXPECT_FALSE(gamma.HasGamma());
    gamma.Load(MakeRamp(1));  // must do nothing, not crash
    EXPECT_FALSE(gamma.ProcessEvents());
}

// A second program asks for outputs the first one holds: it is told once,
// keeps running, and gets the outputs at its next load once they are free.
TEST(WlrGammaTest, HeldOutputIsToldOnceAndRetriedAtTheNextLoadAfterRelease) {
    TestCompositor c;
    ASSERT_TRUE(c.Ok());
    const int out = c.AddOutput(256, "DP-1");
    auto first = std::make_unique<platform::WlrGamma>(c.Socket());
    first->Load(MakeRamp(1));
    ASSERT_TRUE(c.WaitForTables(out, 1));

    platform::WlrGamma second(c.Socket());
    ASSERT_TRUE(second.Ok());
    std::vector<std::string> notices;
    second.SetNoticeHandler([&](const std::string& line) { notices.push_back(line); });
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("DP-1"), std::string::npos) << notices[0];
    EXPECT_EQ(second.HeldCount(), 0);

    second.Load(MakeRamp(2));  // still held: refused again, but not told again
    second.Sync();
    second.Sync();
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(c.Tables(out).size(), 1u);

    first.reset();  // the first program quits: the output is restored
    ASSERT_TRUE(c.WaitForTables(out, 2));
    EXPECT_TRUE(c.Tables(out)[1].restored);

    const GammaRamp ramp = MakeRamp(3);
    second.Load(ramp);
    ASSERT_TRUE(PumpUntil(second, [&] { return LastIs(c, out, Expected(ramp, 256)); }));
    EXPECT_EQ(second.HeldCount(), 1);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_TRUE(second.Ok());
}

// The compositor gives a held output to another program while we run, and
// an output without gamma (a headless one) refuses every control.
TEST(WlrGammaTest, OutputTakenAwayOrWithoutGammaGivesANoticeNotAFailure) {
    TestCompositor c;
    ASSERT_TRUE(c.Ok());
    const int out = c.AddOutput(256, "eDP-1");
    c.AddOutput(0, "HEADLESS-1");
    platform::WlrGamma gamma(c.Socket());
    ASSERT_TRUE(gamma.Ok());
    std::vector<std::string> notices;
    gamma.SetNoticeHandler([&](const std::string& line) { notices.push_back(line); });
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("HEADLESS-1"), std::string::npos) << notices[0];
    gamma.Load(MakeRamp(1));
    ASSERT_TRUE(c.WaitForTables(out, 1));

    c.HoldForOther(out);
    ASSERT_TRUE(PumpUntil(gamma, [&] { return notices.size() == 2; }));
    EXPECT_NE(notices[1].find("eDP-1"), std::string::npos) << notices[1];
    EXPECT_EQ(gamma.HeldCount(), 0);

    c.ReleaseFromOther(out);
    const GammaRamp ramp = MakeRamp(2);
    gamma.Load(ramp);
    ASSERT_TRUE(PumpUntil(gamma, [&] { return LastIs(c, out, Expected(ramp, 256)); }));
    EXPECT_EQ(gamma.HeldCount(), 1);
    EXPECT_TRUE(gamma.Ok());
}

TEST(WlrGammaTest, OutputAddedLaterGetsTheCurrentRamp) {
    TestCompositor c;
    ASSERT_TRUE(c.Ok());
    c.AddOutput(256, "DP-1");
    platform::WlrGamma gamma(c.Socket());
    const GammaRamp ramp = MakeRamp(5);
    gamma.Load(ramp);

    const int later = c.AddOutput(1024, "DP-2");
    ASSERT_TRUE(PumpUntil(gamma, [&] { return LastIs(c, later, Expected(ramp, 1024)); }));
    EXPECT_EQ(gamma.OutputCount(), 2);
    EXPECT_EQ(gamma.HeldCount(), 2);
}

TEST(WlrGammaTest, OutputRemovedIsForgottenWithoutANotice) {
    TestCompositor c;
    ASSERT_TRUE(c.Ok());
    const int kept = c.AddOutput(256, "DP-1");
    const int removed = c.AddOutput(1024, "DP-2");
    platform::WlrGamma gamma(c.Socket());
    int notices = 0;
    gamma.SetNoticeHandler([&](const std::string&) { ++notices; });
    gamma.Load(MakeRamp(1));
    ASSERT_TRUE(c.WaitForTables(removed, 1));

    c.RemoveOutput(removed);
    ASSERT_TRUE(PumpUntil(gamma, [&] { return gamma.OutputCount() == 1; }));
    const GammaRamp ramp = MakeRamp(2);
    gamma.Load(ramp);
    gamma.Sync();
    ASSERT_TRUE(c.WaitForTables(kept, 2));
    EXPECT_TRUE(LastIs(c, kept, Expected(ramp, 256)));
    EXPECT_EQ(c.Tables(removed).size(), 1u);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(c.ProtocolErrors(), 0);
    EXPECT_TRUE(gamma.Ok());
}

TEST(WlrGammaTest, SealLoadsIdentityBeforeReturningAndIgnoresLaterLoads) {
    TestCompositor c;
    ASSERT_TRUE(c.Ok());
    const int out = c.AddOutput(1024, "DP-1");
    platform::WlrGamma gamma(c.Socket());
    gamma.Load(MakeRamp(9));
    gamma.SealWithIdentity();
    // No waiting here: the seal returns only once the compositor has it.
    EXPECT_TRUE(LastIs(c, out, Expected(platform::IdentityRamp(), 1024)));

    gamma.Load(MakeRamp(10));
    gamma.Sync();
    EXPECT_EQ(c.Tables(out).size(), 2u);
}

TEST(WlrGammaTest, ClosingTheConnectionRestoresTheOutputs) {
    TestCompositor c;
    ASSERT_TRUE(c.Ok());
    const int out = c.AddOutput(256, "DP-1");
    {
        platform::WlrGamma gamma(c.Socket());
        gamma.Load(MakeRamp(4));
        ASSERT_TRUE(c.WaitForTables(out, 1));
    }
    ASSERT_TRUE(c.WaitForTables(out, 2));
    EXPECT_TRUE(c.Tables(out).back().restored);
}

TEST(WlrGammaTest, CompositorGoneEndsTheWatchWithoutCrashing) {
    auto c = std::make_unique<TestCompositor>();
    ASSERT_TRUE(c->Ok());
    c->AddOutput(256, "DP-1");
    platform::WlrGamma gamma(c->Socket());
    ASSERT_TRUE(gamma.Ok());
    c.reset();
    // The call that finds the connection lost already says so, so that the
    // UI loop stops watching a descriptor that stays readable.
    bool watching = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (watching && std::chrono::steady_clock::now() < end) {
        pollfd p{gamma.EventFd(), POLLIN, 0};
        poll(&p, 1, 20);
        watching = gamma.ProcessEvents();
        EXPECT_EQ(watching, gamma.Ok());
    }
    EXPECT_FALSE(watching);
    gamma.Load(MakeRamp(1));
    gamma.SealWithIdentity();
}

// A worker thread loads ramps while the UI thread handles the compositor's
// events (an output appears meanwhile): every output ends with the last ramp.
TEST(WlrGammaTest, LoadsFromAnotherThreadWhileEventsAreProcessed) {
    TestCompositor c;
    ASSERT_TRUE(c.Ok());
    const int first = c.AddOutput(256, "DP-1");
    platform::WlrGamma gamma(c.Socket());
    constexpr int kLoads = 200;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 1; i <= kLoads; ++i) gamma.Load(MakeRamp(i));
        done = true;
    });
    const int second = c.AddOutput(1024, "DP-2");
    const GammaRamp last = MakeRamp(kLoads);
    const bool settled = PumpUntil(gamma, [&] {
        return done && LastIs(c, first, Expected(last, 256)) && LastIs(c, second, Expected(last, 1024));
    });
    worker.join();
    EXPECT_TRUE(settled);
    EXPECT_EQ(c.ProtocolErrors(), 0);
}

}  // namespace
