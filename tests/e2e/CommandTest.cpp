// The running program commanded from the command line, as a key binding of
// the desktop would: each command acts as its click would (ramp, settings
// file, reports), without a running Tavolen the commands say so, bad values
// change nothing, and commands that race are all carried out.
#include "tests/e2e/ReportingFixture.h"

#include <csignal>
#include <future>

namespace {

class Commands : public ReportingProgram {
protected:
    struct Result {
        int code = -1;
        std::string output;
    };
    // Runs `tavolen args...` as a second process of the same session.
    Result Run(const std::vector<std::string>& args) {
        auto p = Start(args, {{"TAVOLEN_STATS_URL", stats_.BaseUrl()}});
        Result r;
        r.code = p->Wait(10000);
        r.output = p->Output();
        return r;
    }
    std::string StatusLine() {
        const Result r = Run({"--status"});
        EXPECT_EQ(r.code, 0) << r.output;
        return r.output;
    }
    bool StatusSays(const std::string& part) {
        return testsupport::WaitFor([&] { return StatusLine().find(part) != std::string::npos; }, 3000);
    }
    bool WaitForRamp(const std::function<bool(const testsupport::CrtcGamma&)>& want) {
        return testsupport::WaitFor(
            [&] {
                testsupport::CrtcGamma g;
                return testsupport::ReadCrtcGamma(x_.Name(), g) && g.green.size() == 256 && want(g);
            },
            5000);
    }
    bool WaitForEvent(const std::string& name) {
        return testsupport::WaitFor([&] { return HasEvent(name); }, 5000);
    }
    // The strength the status reports has stopped moving.
    size_t CountEvent(const std::string& name) {
        const auto e = Events();
        return static_cast<size_t>(std::count(e.begin(), e.end(), name));
    }
};

uint16_t Colour3Red255(int level) { return static_cast<uint16_t>(65535 * (1 - 0.5 * (level * 0.01))); }

}  // namespace

TEST_F(Commands, EachCommandActsAsItsClickWould) {
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    auto p = StartWithStats({"-a"});
    ASSERT_TRUE(WaitForGreen255(Colour1Green255(40), 5000)) << p->Output();
    EXPECT_EQ(StatusLine(), "mode=manual strength=40 colour=1 sleep-aid=off continuous-use=0min\n");

    // The slider released at 70: manual mode, stored, reported.
    EXPECT_EQ(Run({"--strength", "70"}).code, 0);
    EXPECT_TRUE(WaitForGreen255(Colour1Green255(70), 5000));
    EXPECT_TRUE(testsupport::WaitFor([&] { return Settings().find("pos=dword:70") != std::string::npos; }, 5000));
    EXPECT_TRUE(WaitForEvent("protect_filter_free"));

    // The green option clicked.
    EXPECT_EQ(Run({"--colour", "3"}).code, 0);
    EXPECT_TRUE(WaitForRamp([](const testsupport::CrtcGamma& g) { return g.red[255] == Colour3Red255(70); }));
    EXPECT_TRUE(testsupport::WaitFor([&] { return Settings().find("hycolor=dword:3") != std::string::npos; }, 5000));
    EXPECT_TRUE(WaitForEvent("protect_color_3"));

    // Pause, from manual mode: as the slider pulled to 0.
    EXPECT_EQ(Run({"--pause"}).code, 0);
    EXPECT_TRUE(WaitForIdentity(5000));
    EXPECT_TRUE(WaitForEvent("protect_filter_stop"));
    EXPECT_TRUE(StatusSays("mode=paused"));
    EXPECT_EQ(Run({"--pause"}).code, 0);  // already paused: nothing more
    EXPECT_TRUE(StatusSays("mode=paused"));

    // Resume: as the mode button, into intelligent mode; toggle pauses again.
    EXPECT_EQ(Run({"--resume"}).code, 0);
    EXPECT_TRUE(StatusSays("mode=intelligent"));
    EXPECT_TRUE(WaitForRamp([](const testsupport::CrtcGamma& g) { return !g.IsIdentity(); }));
    const size_t stops = CountEvent("protect_filter_stop");
    EXPECT_EQ(Run({"--toggle"}).code, 0);
    EXPECT_TRUE(StatusSays("mode=paused"));
    EXPECT_TRUE(WaitForIdentity(5000));
    EXPECT_TRUE(testsupport::WaitFor([&] { return CountEvent("protect_filter_stop") == stops + 1; }, 5000));
    EXPECT_EQ(Run({"--toggle"}).code, 0);
    EXPECT_TRUE(StatusSays("mode=intelligent"));

    // Manual, then intelligent again; 0 pauses. Each comes while intelligent
    // mode still glides to its level, and holds.
    EXPECT_EQ(Run({"--strength", "55"}).code, 0);
    EXPECT_TRUE(StatusSays("mode=manual strength=55 colour=3"));
    EXPECT_EQ(Run({"--intelligent"}).code, 0);
    EXPECT_TRUE(StatusSays("mode=intelligent"));
    EXPECT_EQ(Run({"--strength", "0"}).code, 0);
    EXPECT_TRUE(StatusSays("mode=paused"));

    // The JSON form.
    const Result json = Run({"--status", "--json"});
    EXPECT_EQ(json.code, 0);
    EXPECT_EQ(json.output.rfind("{\"mode\":\"paused\",\"strength\":0,\"colour\":3,\"sleepAid\":false,", 0), 0u)
        << json.output;

    // Show: the hidden settings window comes up.
    EXPECT_FALSE(Mapped(FindWindow("Tavolen设置窗")));
    EXPECT_EQ(Run({"--show"}).code, 0);
    EXPECT_TRUE(WaitMapped("Tavolen设置窗", true));

    // Quit: the clean exit, display neutral (read through a connection from before).
    EXPECT_EQ(Run({"--strength", "30"}).code, 0);
    EXPECT_TRUE(WaitForRamp([](const testsupport::CrtcGamma& g) { return g.red[255] == Colour3Red255(30); }));
    testsupport::CrtcGammaReader reader(x_.Name());
    EXPECT_EQ(Run({"--quit"}).code, 0);
    EXPECT_EQ(p->Wait(5000), 0) << p->Output();
    testsupport::CrtcGamma g;
    EXPECT_TRUE(reader.Read(g) && g.IsIdentity());
}

TEST_F(Commands, WithoutARunningTavolenCommandsSaySoAndChangeNothing) {
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    const std::string before = Settings();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--pause"}, {"--strength", "20"}, {"--colour", "2"}, {"--quit"}, {"--status"}}) {
        const Result r = Run(args);
        EXPECT_EQ(r.code, 3) << args[0] << ": " << r.output;
        EXPECT_NE(r.output.find("not running"), std::string::npos) << r.output;
    }
    // Bad values: a usage line and code 2, whether or not one runs.
    const Result bad = Run({"--strength", "500"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.output.find("Usage:"), std::string::npos) << bad.output;
    EXPECT_EQ(Settings(), before);
    EXPECT_TRUE(stats_.Requests().empty());
    EXPECT_FALSE(FindWindow("Tavolen设置窗"));

    // --show starts Tavolen when none runs.
    auto shown = StartWithStats({"--show"});
    EXPECT_TRUE(WaitMapped("Tavolen设置窗", true)) << shown->Output();
    shown->Signal(SIGTERM);
    EXPECT_EQ(shown->Wait(5000), 0);
}

TEST_F(Commands, ABadValueLeavesTheRunningTavolenAlone) {
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    auto p = StartWithStats({"-a"});
    ASSERT_TRUE(WaitForGreen255(Colour1Green255(40), 5000)) << p->Output();
    const size_t events = Events().size();
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--colour", "9"}, {"--strength", "x"}, {"--toggle", "now"}}) {
        const Result r = Run(args);
        EXPECT_EQ(r.code, 2) << args[0] << ": " << r.output;
    }
    EXPECT_EQ(StatusLine(), "mode=manual strength=40 colour=1 sleep-aid=off continuous-use=0min\n");
    EXPECT_EQ(Events().size(), events);
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

TEST_F(Commands, CommandsThatRaceAreAllCarriedOut) {
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    auto p = StartWithStats({"-a"});
    ASSERT_TRUE(WaitForGreen255(Colour1Green255(40), 5000)) << p->Output();
    auto strength = std::async(std::launch::async, [&] { return Run({"--strength", "30"}); });
    auto colour = std::async(std::launch::async, [&] { return Run({"--colour", "3"}); });
    std::vector<std::future<Result>> statuses;
    for (int i = 0; i < 6; ++i) statuses.push_back(std::async(std::launch::async, [&] { return Run({"--status"}); }));
    EXPECT_EQ(strength.get().code, 0);
    EXPECT_EQ(colour.get().code, 0);
    for (auto& s : statuses) {
        const Result r = s.get();
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(r.output.rfind("mode=manual strength=", 0), 0u) << r.output;
    }
    EXPECT_TRUE(StatusSays("mode=manual strength=30 colour=3"));
    EXPECT_TRUE(WaitForRamp([](const testsupport::CrtcGamma& g) { return g.red[255] == Colour3Red255(30); }));
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

// Where a control is, asked over the command socket: a debugging aid that a
// normal start does not answer, and that answers a bad question with an error
// and goes on.
TEST_F(Commands, WhereIsAnsweredOnlyUnderDebugAndSafely) {
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    auto plain = StartWithStats();
    ASSERT_TRUE(WaitMapped("Tavolen设置窗", true)) << plain->Output();
    EXPECT_EQ(AskWhere("Tavolen设置窗", "opt_yanse3"), "error unknown command: where Tavolen设置窗 opt_yanse3");
    plain->Signal(SIGTERM);
    ASSERT_EQ(plain->Wait(5000), 0);

    answersWhere_ = true;
    auto p = StartWithStats();
    ASSERT_TRUE(WaitMapped("Tavolen设置窗", true)) << p->Output();
    // The 42-pixel colour option, inside the settings window on the screen.
    const testsupport::Rect window = testsupport::ScreenRect(dpy_, FindWindow("Tavolen设置窗"));
    const testsupport::Rect option = ControlRect("Tavolen设置窗", "opt_yanse3");
    EXPECT_EQ(option.width, 42);
    EXPECT_EQ(option.height, 42);
    EXPECT_GE(option.x, window.x);
    EXPECT_GE(option.y, window.y);
    EXPECT_LE(option.x + option.width, window.x + window.width);
    EXPECT_LE(option.y + option.height, window.y + window.height);

    struct Case {
        std::string window, control, reply;
    };
    const Case cases[] = {
        {"Tavolen设置窗", "no_such_control", "error no control no_such_control in Tavolen设置窗"},
        {"NoSuchWindow", "opt_yanse3", "error no window NoSuchWindow"},
        // On a page not shown, and in a hidden window.
        {"Tavolen设置窗", "chk_reports", "error chk_reports is not shown"},
        {"Tavolen气泡窗口", "opt_tixing", "error opt_tixing is not shown"},
    };
    for (const Case& c : cases) EXPECT_EQ(AskWhere(c.window, c.control), c.reply) << c.window << " " << c.control;
    // Names too long are no question; a line too long for a request is not
    // even read to its end.
    const std::string longName(100, 'x'), huge(400, 'x');
    EXPECT_EQ(AskWhere(longName, longName).rfind("error unknown command", 0), 0u);
    EXPECT_EQ(AskWhere(huge, huge), "");
    EXPECT_EQ(StatusLine(), "mode=manual strength=40 colour=1 sleep-aid=off continuous-use=0min\n");
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}
