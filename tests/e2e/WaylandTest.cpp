// A Wayland session: the windows stay on XWayland (here the test's X
// display) while the tint goes through the compositor; the X ramp, which
// XWayland would accept and pass nowhere, is never used. Where nothing can
// tint, the user is told, and the rest of the program runs.
#include "tests/e2e/ProgramFixture.h"
#include "tests/support/DbusDaemon.h"
#include "tests/support/FakeKWinNightLight.h"
#include "tests/support/FakeMutterDisplayConfig.h"
#include "tests/support/KillClients.h"
#include "tests/support/SwaySession.h"
#include "tests/wayland/TestCompositor.h"

#include <csignal>
#include <cstdlib>

namespace {

const uint16_t kGreenTop40 = Colour1Green255(40);
constexpr const char* kSettings = "Tavolen设置窗";

// Within one step of the identity (compositors round their own identity
// tables as they like).
bool NearIdentity(const std::vector<uint16_t>& table) {
    const size_t n = table.size();
    for (size_t i = 0; i < n; ++i)
        if (std::abs(int(table[i]) - int((i * 65535 + (n - 1) / 2) / (n - 1))) > 1) return false;
    return n > 1;
}

}  // namespace

class WaylandSession : public ProgramFixture {
protected:
    // Nothing answers on the session bus unless a test starts one.
    std::map<std::string, std::string> Session(const std::string& wayland, const std::string& bus = "") {
        return {{"WAYLAND_DISPLAY", wayland},
                {"DBUS_SESSION_BUS_ADDRESS", bus.empty() ? "unix:path=" + runtime_ + "/no-bus" : bus},
                {"TAVOLEN_DEBUG", "1"}};
    }
    // The X display's ramp, read on a connection opened before the program
    // started, is still what it was then.
    void ExpectXRampUntouched(testsupport::CrtcGammaReader& reader, const testsupport::CrtcGamma& before) {
        testsupport::CrtcGamma g;
        ASSERT_TRUE(reader.Read(g));
        EXPECT_TRUE(g.red == before.red && g.green == before.green && g.blue == before.blue)
            << "the X ramp was used in a Wayland session";
    }
};

TEST_F(WaylandSession, TheTintReachesEveryOutputAtItsSizeAndLeavesWithTheProgram) {
    testsupport::TestCompositor compositor;
    ASSERT_TRUE(compositor.Ok());
    const int outputs[] = {compositor.AddOutput(256, "DP-1"), compositor.AddOutput(1024, "HDMI-A-1")};
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    testsupport::CrtcGammaReader reader(x_.Name());
    testsupport::CrtcGamma before;
    ASSERT_TRUE(reader.Read(before));
    auto p = Start({}, Session(compositor.Socket()));
    ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
    for (int id : outputs) {
        EXPECT_TRUE(testsupport::WaitFor(
            [&] {
                const auto tables = compositor.Tables(id);
                return !tables.empty() && tables.back().green.back() == kGreenTop40;
            },
            5000))
            << "output " << id << "\n"
            << p->Output();
        const auto tables = compositor.Tables(id);
        ASSERT_FALSE(tables.empty());
        EXPECT_EQ(tables.back().green.size(), id == outputs[0] ? 256u : 1024u);
    }
    ExpectXRampUntouched(reader, before);
    // The usage count's idle time comes from the compositor, which sees all
    // input, not from XWayland, which sees only what goes to X windows.
    EXPECT_GE(compositor.IdleWatches(), 1);
    // Commands given to the running program follow on every output: a pause
    // goes neutral, a strength tints again. The start that carries a command
    // leaves the outputs' gamma to the running program.
    const auto lastGreen = [&](int id) {
        const auto tables = compositor.Tables(id);
        return tables.empty() ? std::vector<uint16_t>{} : tables.back().green;
    };
    auto command = Start({"--pause"}, Session(compositor.Socket()));
    EXPECT_EQ(command->Wait(10000), 0) << command->Output();
    EXPECT_EQ(command->Output().find("holds the gamma"), std::string::npos) << command->Output();
    for (int id : outputs)
        EXPECT_TRUE(testsupport::WaitFor([&] { return NearIdentity(lastGreen(id)); }, 5000)) << "output " << id;
    command = Start({"--strength", "70"}, Session(compositor.Socket()));
    EXPECT_EQ(command->Wait(10000), 0) << command->Output();
    for (int id : outputs)
        EXPECT_TRUE(testsupport::WaitFor(
            [&] {
                const auto green = lastGreen(id);
                return !green.empty() && green.back() == Colour1Green255(70);
            },
            5000))
            << "output " << id;
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
    for (int id : outputs) {
        const auto tables = compositor.Tables(id);
        ASSERT_FALSE(tables.empty());
        EXPECT_TRUE(NearIdentity(tables.back().green)) << "output " << id;
    }
    ExpectXRampUntouched(reader, before);
    EXPECT_NE(p->Output().find("gamma back-end: wlr-gamma-control"), std::string::npos) << p->Output();
    EXPECT_NE(p->Output().find("idle time: the compositor's idle notifications"), std::string::npos);
    EXPECT_EQ(compositor.ProtocolErrors(), 0);
}

// A compositor that offers no gamma control and no desktop service on the
// bus: the program says so, tints nothing, and its windows work.
TEST_F(WaylandSession, WhereNothingCanTintTheUserIsToldAndTheWindowsWork) {
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    testsupport::CrtcGammaReader reader(x_.Name());
    testsupport::CrtcGamma before;
    ASSERT_TRUE(reader.Read(before));
    auto p = Start({}, Session(runtime_ + "/no-compositor"));
    ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
    ASSERT_TRUE(WaitMapped("Tavolen工具窗", true)) << p->Output();
    // On X the tint would be on the screen well within this time.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ExpectXRampUntouched(reader, before);
    // The close button still ends the program.
    ASSERT_TRUE(ClickControl(kSettings, "btnExit")) << p->Output();
    EXPECT_TRUE(WaitMapped(kSettings, false)) << p->Output();
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
    const std::string out = p->Output();
    EXPECT_NE(out.find("tavolen: this Wayland desktop lets no program tint the screen"), std::string::npos) << out;
    EXPECT_NE(out.find("gamma back-end: none"), std::string::npos) << out;
}

// GNOME: each CRTC Mutter lists gets the ramp at its own size; KDE: the
// night light previews a temperature and stops at the exit.
TEST_F(WaylandSession, OnGnomeMutterGetsTheRampAndOnKdeKWinATemperature) {
    {
        testsupport::DbusDaemon bus;
        ASSERT_TRUE(bus.Ok());
        testsupport::FakeMutterDisplayConfig mutter(bus.Address(), {{40, 256}, {41, 1024}});
        ASSERT_TRUE(mutter.Ok());
        WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
        auto p = Start({}, Session(runtime_ + "/no-compositor", bus.Address()));
        for (uint32_t crtc : {40u, 41u})
            EXPECT_TRUE(testsupport::WaitFor([&] { return mutter.Held(crtc).green.back() == kGreenTop40; }, 5000))
                << "crtc " << crtc << "\n"
                << p->Output();
        EXPECT_EQ(mutter.Held(41).green.size(), 1024u);
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(5000), 0);
        for (uint32_t crtc : {40u, 41u}) EXPECT_TRUE(NearIdentity(mutter.Held(crtc).green)) << "crtc " << crtc;
        EXPECT_NE(p->Output().find("gamma back-end: mutter"), std::string::npos) << p->Output();
    }
    {
        testsupport::DbusDaemon bus;
        ASSERT_TRUE(bus.Ok());
        testsupport::FakeKWinNightLight kwin(bus.Address(), testsupport::FakeKWinNightLight::Flavour::Plasma6);
        ASSERT_TRUE(kwin.Ok());
        WriteSettings("pos=dword:80\nIntelligence=dword:0\nhycolor=dword:2\n");
        auto p = Start({}, Session(runtime_ + "/no-compositor", bus.Address()));
        EXPECT_TRUE(testsupport::WaitFor(
            [&] {
                const auto r = kwin.Requests();
                return !r.empty() && r.back().rfind("preview ", 0) == 0;
            },
            5000))
            << p->Output();
        const auto previews = kwin.Requests();
        ASSERT_FALSE(previews.empty());
        const int kelvin = std::atoi(previews.back().c_str() + 8);
        // Red at 80: a warm light, well below daylight.
        EXPECT_GE(kelvin, 1000);
        EXPECT_LT(kelvin, 5000);
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(5000), 0);
        EXPECT_EQ(kwin.Requests().back(), "stopPreview");
        EXPECT_NE(p->Output().find("gamma back-end: kwin"), std::string::npos) << p->Output();
    }
}

// Mutter keeps a ramp after the program that set it is gone: when XWayland
// goes (the program's display connection is cut), the program gives the
// screen its colours back before it ends.
TEST_F(WaylandSession, ALostDisplayConnectionStillLeavesMuttersRampsNeutral) {
    testsupport::DbusDaemon bus;
    ASSERT_TRUE(bus.Ok());
    testsupport::FakeMutterDisplayConfig mutter(bus.Address(), {{40, 256}});
    ASSERT_TRUE(mutter.Ok());
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    auto p = Start({}, Session(runtime_ + "/no-compositor", bus.Address()));
    ASSERT_TRUE(testsupport::WaitFor([&] { return mutter.Held(40).green.back() == kGreenTop40; }, 5000))
        << p->Output();
    XCloseDisplay(dpy_);
    dpy_ = nullptr;
    ASSERT_GT(testsupport::KillOtherXClients(x_.Name()), 0);
    EXPECT_EQ(p->Wait(5000), 2) << p->Output();
    EXPECT_TRUE(NearIdentity(mutter.Held(40).green));
}

// A real sway on its headless back-end offers the gamma control manager, but
// a headless output has no gamma and refuses it: the program chooses the
// wlroots back-end, says once that the output cannot be tinted, and runs on;
// neither side crashes.
TEST_F(WaylandSession, OnARealHeadlessSwayTheRefusedOutputIsToldOnceAndBothKeepRunning) {
    testsupport::SwaySession sway;
    if (!sway.Unavailable().empty()) GTEST_SKIP() << sway.Unavailable();
    ASSERT_TRUE(sway.Ok()) << sway.Output();
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    testsupport::CrtcGammaReader reader(x_.Name());
    testsupport::CrtcGamma before;
    ASSERT_TRUE(reader.Read(before));
    auto p = Start({}, Session(sway.Socket()));
    const std::string refused =
        "tavolen: Another program holds the gamma of output HEADLESS-1 (or it has none): Tavolen cannot tint it.\n";
    EXPECT_TRUE(testsupport::WaitFor([&] { return p->Output().find(refused) != std::string::npos; }, 5000))
        << p->Output();
    ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
    ASSERT_TRUE(WaitMapped("Tavolen工具窗", true)) << p->Output();
    // The tint glides to its level in many loads, each of which asks the
    // output again: long enough for a repeated notice or a late crash.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_TRUE(p->Running()) << p->Output();
    EXPECT_TRUE(sway.Running()) << sway.Output();
    ExpectXRampUntouched(reader, before);
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0) << p->Output();
    const std::string out = p->Output();
    EXPECT_NE(out.find("gamma back-end: wlr-gamma-control"), std::string::npos) << out;
    const size_t first = out.find(refused);
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(refused, first + 1), std::string::npos) << "said more than once:\n" << out;
    EXPECT_EQ(out.find("lets no program tint"), std::string::npos) << out;
    // The program's goodbye (identity on a refused output, then the
    // disconnect) leaves sway running.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(sway.Running()) << sway.Output();
}
