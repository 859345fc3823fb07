// Start-up and exit of the real program: the ramp on the display follows the
// stored strength, and every way out leaves the display neutral.
#include "tests/e2e/ProgramFixture.h"
#include "tests/support/KillClients.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

using StartupExit = ProgramFixture;

namespace {
// Colour 1's green entry 255 at level L: trunc(65535 * (1 - 0.25 * L / 100)).
uint16_t Green255(int level) { return static_cast<uint16_t>(65535 * (1 - 0.25 * (level * 0.01))); }
}  // namespace

TEST_F(StartupExit, StoredStrengthIsShownAndEverySignalRestoresIdentity) {
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
        WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
        auto p = Start();
        ASSERT_TRUE(WaitForGreen255(Green255(40), 5000)) << "signal " << signo << ": " << p->Output();
        p->Signal(signo);
        EXPECT_EQ(p->Wait(5000), 0) << p->Output();
        EXPECT_TRUE(Gamma().IsIdentity()) << "signal " << signo;
    }
}

TEST_F(StartupExit, IntelligentModeShowsTheScheduledLevelAtOnce) {
    WriteSettings("pos=dword:5\nIntelligence=dword:1\n");
    // 2026-06-01 21:00 UTC: the schedule says 70.
    auto p = Start({}, {{"TAVOLEN_TEST_CLOCK", "1780347600"}});
    ASSERT_TRUE(WaitForGreen255(Green255(70), 5000)) << p->Output();
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

TEST_F(StartupExit, SecondStartHandsOverAndExitsZero) {
    WriteSettings("pos=dword:30\n");
    auto first = Start();
    ASSERT_TRUE(WaitForGreen255(Green255(30), 5000)) << first->Output();
    auto second = Start();
    EXPECT_EQ(second->Wait(5000), 0) << second->Output();
    EXPECT_TRUE(first->Running());
    EXPECT_EQ(Gamma().green[255], Green255(30));  // the second start changed nothing
    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(5000), 0);
}

TEST_F(StartupExit, NoDisplayIsOneClearLineAndAFailure) {
    auto p = Start({}, {{"DISPLAY", ":4321"}});
    EXPECT_NE(p->Wait(5000), 0);
    const std::string out = p->Output();
    EXPECT_NE(out.find("cannot open the X display"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

TEST_F(StartupExit, MissingSettingsStartsNeutralAndCreatesNothing) {
    auto p = Start();
    ASSERT_TRUE(testsupport::WaitFor([&] { return p->Running(); }, 1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(Gamma().IsIdentity());
    struct stat st {};
    EXPECT_NE(stat((config_ + "/tavolen/config").c_str(), &st), 0);
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

TEST_F(StartupExit, InstallCreatesTheSettingsFileAndLauncher) {
    auto p = Start({"--install"});
    EXPECT_EQ(p->Wait(5000), 0) << p->Output();
    struct stat st {};
    EXPECT_EQ(stat((config_ + "/tavolen/config").c_str(), &st), 0);
    EXPECT_EQ(stat((home_.Path() + "/data/applications/tavolen.desktop").c_str(), &st), 0);
}

TEST_F(StartupExit, LostConnectionStillLeavesTheDisplayNeutral) {
    WriteSettings("pos=dword:60\n");
    auto p = Start();
    ASSERT_TRUE(WaitForGreen255(Green255(60), 5000)) << p->Output();
    // The fixture's own window probe would be cut too.
    XCloseDisplay(dpy_);
    dpy_ = nullptr;
    ASSERT_GT(testsupport::KillOtherXClients(x_.Name()), 0);
    EXPECT_EQ(p->Wait(5000), 2) << p->Output();
    EXPECT_TRUE(Gamma().IsIdentity());
}

class StartupExitOnTwoScreens : public ProgramFixture {
protected:
    StartupExitOnTwoScreens() : ProgramFixture({.screens = 2}) {}
};

// Both screens of the display take the tint, and both are neutral after the
// exit (read through a connection that was open before it).
TEST_F(StartupExitOnTwoScreens, EveryScreenIsTintedAndLeftNeutral) {
    testsupport::CrtcGammaReader reader(x_.Name());
    ASSERT_EQ(reader.Screens(), 2);
    auto green255 = [&](int screen) {
        testsupport::CrtcGamma g;
        return reader.Read(g, 0, screen) && g.green.size() == 256 ? int(g.green[255]) : -1;
    };
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    auto p = Start();
    EXPECT_TRUE(testsupport::WaitFor([&] { return green255(0) == Green255(40) && green255(1) == Green255(40); }, 5000))
        << "screen 0: " << green255(0) << ", screen 1: " << green255(1) << "\n" << p->Output();
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0) << p->Output();
    for (int screen : {0, 1}) {
        testsupport::CrtcGamma g;
        ASSERT_TRUE(reader.Read(g, 0, screen));
        EXPECT_TRUE(g.IsIdentity()) << "screen " << screen;
    }
}
