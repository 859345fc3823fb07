/*
 * Drives ModeController through its Hooks with fakes. The sleep hook records each delay and the
 * stored "Intelligence" value at that moment, sendEvent collects event names, the full-screen
 * check reads a flag, and present appends each Presentation to a mutex-guarded list. Tests call
 * Pass or Resynchronise, then read the records back whole, merged with later parts over earlier
 * ones, or one optional field at a time. They also check the fixture's list of loaded ramps and
 * the stored config values.
 */
#include "app/AppState.h"
#include "app/Clock.h"
#include "app/ColourEngine.h"
#include "app/ModeController.h"
#include "tests/app/EngineFixture.h"

#include <mutex>
#include <vector>

namespace {

class ModeControllerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Every test starts in intelligent mode; tests that want manual mode clear the flag
        // themselves.
        app_.intelligentMode = true;
    }

    ModeController MakeController() {
        ModeController::Hooks h;
        // Reading the stored value inside sleep shows what was saved while a glide was still
        // running, e.g. that "Intelligence" is still 0 on every step.
        h.sleep = [this](int ms) {
            sleeps_.push_back(ms);
            intelligenceDuringSleep_.push_back(LoadConfigValue("Intelligence", -1));
        };
        h.sendEvent = [this](const char* name) { events_.push_back(name); };
        h.isForegroundFullScreen = [this] { return fullScreen_; };
        h.present = Recorder();
        return ModeController(ctx_, h);
    }

    // The presenter may run on another thread than the test, so every access to records_ goes
    // through lock_.
    Presenter Recorder() {
        return [this](const Presentation& p) {
            std::lock_guard<std::mutex> g(lock_);
            records_.push_back(p);
        };
    }
    // Returns a copy, so callers can iterate without holding the lock while new records arrive.
    std::vector<Presentation> Records() {
        std::lock_guard<std::mutex> g(lock_);
        return records_;
    }
    void Clear() {
        std::lock_guard<std::mutex> g(lock_);
        records_.clear();
    }
    // Everything the records asked, later parts over earlier ones.
    Presentation Merged() {
        Presentation all;
        for (const Presentation& p : Records()) all.Merge(p);
        return all;
    }
    // One part of every record that sets it, in order.
    template <class T>
    std::vector<T> Parts(std::optional<T> Presentation::*part) {
        std::vector<T> out;
        for (const Presentation& p : Records())
            if (p.*part) out.push_back(*(p.*part));
        return out;
    }
    std::vector<int> Sliders() { return Parts(&Presentation::slider); }
    std::vector<bool> ToolWindowShown() { return Parts(&Presentation::toolWindowShown); }
    std::vector<ColourOptionsState> Colours() { return Parts(&Presentation::colours); }

    std::mutex lock_;
    std::vector<Presentation> records_;
    std::vector<int> sleeps_;
    std::vector<int> intelligenceDuringSleep_;
    std::vector<std::string> events_;
    bool fullScreen_ = false;
};

}  // namespace

// Two passes with a pause pending: the first applies it, and the second must not send
// protect_filter_stop again, which is why the event list must hold exactly one entry.
TEST_F(ModeControllerTest, PausingIntelligentModeReportsOnceAndGoesNeutral) {
    AppState& app = app_;
    app.strength = 26;
    app.protectionPaused = true;  // ButtonT3 clicked in intelligent mode
    app.modeApplied = false;
    ModeController c = MakeController();
    c.Pass();
    c.Pass();
    EXPECT_EQ(events_, std::vector<std::string>{"protect_filter_stop"});
    EXPECT_TRUE(app.modeApplied);
    EXPECT_EQ(app.strength, 0);
    EXPECT_EQ(LoadConfigValue("Intelligence", -1), 0);
    ASSERT_FALSE(loaded_.empty());
    EXPECT_TRUE(SameRamp(loaded_.back(), platform::IdentityRamp()));
    // The whole presentation is one record.
    ASSERT_EQ(Records().size(), 1u);
    const Presentation p = Records().front();
    ASSERT_TRUE(p.mode);
    EXPECT_EQ(p.mode->look, ProtectionLook::Paused);
    EXPECT_EQ(p.mode->text, "已暂停护眼");
    EXPECT_EQ(p.mode->strengthText, "");
    EXPECT_EQ(p.buttons, ProtectionLook::Paused);
    EXPECT_EQ(p.slider, 0);
    EXPECT_TRUE(p.restartModeTextTimer);
}

// With the scheduled level at 26 and strength 0, the glide is 26 steps of one, each followed by an
// 8 ms sleep. The 27th record carries only the timer restart and no slider value.
TEST_F(ModeControllerTest, ResumingGlidesToTheScheduleOneStepAtATime) {
    AppState& app = app_;
    SaveConfigValue("Intelligence", 0);
    app.strength = 0;
    app.modeApplied = false;  // ButtonT3 clicked while paused: intelligent, not paused
    ModeController c = MakeController();
    c.Pass();
    EXPECT_EQ(app.strength, 26);
    std::vector<int> glide;
    for (int i = 1; i <= 26; ++i) glide.push_back(i);
    EXPECT_EQ(Sliders(), glide);
    // The announcement goes with the first step, every step is a record of
    // its own, and the timer restart comes after the last.
    const std::vector<Presentation> records = Records();
    ASSERT_EQ(records.size(), 27u);
    ASSERT_TRUE(records.front().mode);
    EXPECT_EQ(records.front().mode->look, ProtectionLook::Intelligent);
    EXPECT_EQ(records.front().mode->text, "智能护眼中");
    EXPECT_EQ(records.front().buttons, ProtectionLook::Intelligent);
    for (size_t i = 0; i + 1 < records.size(); ++i) EXPECT_FALSE(records[i].restartModeTextTimer) << i;
    EXPECT_TRUE(records.back().restartModeTextTimer);
    EXPECT_FALSE(records.back().slider);
    EXPECT_EQ(sleeps_, std::vector<int>(26, 8));
    ASSERT_EQ(loaded_.size(), 26u);
    // Step i loads the active table ramp for strength i+1, so the first load is for 1 and the last
    // is for 26.
    for (int i = 0; i < 26; ++i) EXPECT_TRUE(SameRamp(loaded_[i], ActiveTableRamp(app_, i + 1))) << i;
    // "Intelligence" becomes 1 only after the glide.
    EXPECT_EQ(intelligenceDuringSleep_, std::vector<int>(26, 0));
    EXPECT_EQ(LoadConfigValue("Intelligence", -1), 1);
    EXPECT_EQ(LoadConfigValue("pos", -1), 26);
    EXPECT_TRUE(events_.empty());
}

// From 29 the glide goes down three steps to 26. A second application already at the target still
// presents the slider once, with 26, and takes no steps.
TEST_F(ModeControllerTest, GlideDownwardsAndNoGlideWhenAlreadyThere) {
    AppState& app = app_;
    app.strength = 29;
    app.modeApplied = false;
    ModeController c = MakeController();
    c.Pass();
    EXPECT_EQ(app.strength, 26);
    EXPECT_EQ(Sliders(), (std::vector<int>{28, 27, 26}));
    Clear();
    app.modeApplied = false;
    c.Pass();
    EXPECT_EQ(Sliders(), std::vector<int>{26});
}

// The sleep hook runs on every step. On the third it acts like a user choosing a strength, so the
// glide must stop there and not overwrite the choice. Both a pause at 0 and a manual 55 are
// checked.
TEST_F(ModeControllerTest, AStrengthChosenDuringTheGlideHolds) {
    AppState& app = app_;
    SaveConfigValue("Intelligence", 0);
    ModeController::Hooks h;
    h.present = Recorder();
    h.sendEvent = [](const char*) {};
    struct Case {
        int chosen;
        bool paused;
    };
    for (const Case& k : {Case{0, true}, Case{55, false}}) {
        Clear();
        app.intelligentMode = true;
        app.protectionPaused = false;
        app.strength = 0;
        int steps = 0;
        // The third step's pause is where the user drags the slider (or a
        // command arrives): the flags and strength the form handlers set.
        h.sleep = [&](int) {
            if (++steps != 3) return;
            app.strength = k.chosen;
            app.intelligentMode = false;
            app.protectionPaused = k.paused;
            RequestModePresentation(app);
        };
        ModeController c(ctx_, h);
        app.modeApplied = false;
        // The second pass applies the presentation that was requested from inside the sleep.
        c.Pass();
        c.Pass();
        EXPECT_EQ(steps, 3) << k.chosen;
        EXPECT_EQ(app.strength, k.chosen);
        // The glide was cut short, so it never stored 1.
        EXPECT_EQ(LoadConfigValue("Intelligence", -1), 0) << k.chosen;
        const Presentation last = Merged();
        ASSERT_TRUE(last.mode);
        EXPECT_EQ(last.mode->look, k.paused ? ProtectionLook::Paused : ProtectionLook::Manual) << k.chosen;
        EXPECT_EQ(last.mode->strengthText, k.paused ? "" : "55%");
        if (k.paused) {
            EXPECT_EQ(last.slider, 0);
        }
    }
}

// Manual strength 0 becomes a pause on the first pass but leaves modeApplied false, so the second
// pass shows the paused mode text. No event is sent in either pass.
TEST_F(ModeControllerTest, ManualAtZeroPausesOnTheNextPassWithoutEvent) {
    AppState& app = app_;
    app.intelligentMode = false;
    app.strength = 0;  // slider dragged to 0
    app.modeApplied = false;
    ModeController c = MakeController();
    c.Pass();
    EXPECT_TRUE(app.protectionPaused);
    EXPECT_FALSE(app.modeApplied);
    // The tool window takes the paused look at once, without announcing it.
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records().front().buttons, ProtectionLook::Paused);
    EXPECT_EQ(Records().front().strengthBadge, "0%");
    EXPECT_FALSE(Records().front().mode);
    c.Pass();
    EXPECT_TRUE(app.modeApplied);
    EXPECT_TRUE(events_.empty());
    ASSERT_TRUE(Merged().mode);
    EXPECT_EQ(Merged().mode->text, "已暂停护眼");
}

TEST_F(ModeControllerTest, ManualShowsTheStrengthOnBothWindows) {
    AppState& app = app_;
    app.intelligentMode = false;
    app.strength = 40;
    app.modeApplied = false;
    ModeController c = MakeController();
    c.Pass();
    const Presentation p = Merged();
    EXPECT_EQ(p.strengthBadge, "40%");
    EXPECT_EQ(p.buttons, ProtectionLook::Manual);
    ASSERT_TRUE(p.mode);
    EXPECT_EQ(p.mode->look, ProtectionLook::Manual);
    EXPECT_EQ(p.mode->strengthText, "40%");
    EXPECT_EQ(p.mode->text, "手动护眼中");
    EXPECT_TRUE(p.restartModeTextTimer);
    EXPECT_EQ(LoadConfigValue("pos", -1), 40);
    ASSERT_FALSE(loaded_.empty());
    EXPECT_TRUE(SameRamp(loaded_.back(), ActiveTableRamp(app_, 40)));
}

// The resync that notices night runs on the 12th pass. Only then are the colour options disabled
// and the active colour dropped to 1, while the user's choice 3 stays stored.
TEST_F(ModeControllerTest, NightDimmingTakesTheColoursAwayAndGivesThemBack) {
    AppState& app = app_;
    SaveConfigValue("sleephelper", 1);
    SaveConfigValue("pos", 50);
    SelectColour(app_, 3);
    app.intelligentMode = false;
    app.strength = 50;
    SetTime(22, 0);
    ModeController c = MakeController();
    for (int i = 0; i < 12; ++i) c.Pass();  // the 12th pass resynchronises
    ASSERT_FALSE(Colours().empty());
    EXPECT_FALSE(Colours().back().enabled);
    EXPECT_EQ(Colours().back().chosen, 0);
    EXPECT_EQ(Colours().back().text, "开启夜间助眠下 无法使用该颜色");
    EXPECT_EQ(app.colour, 1);
    EXPECT_EQ(app.userColour, 3);
    EXPECT_EQ(LoadConfigValue("hycolor", -1), 3);
    EXPECT_TRUE(SameRamp(ActiveTableRamp(app_, 50), ColourTableRamp(app_, 1, 50)));

    Clear();
    SetTime(9, 0);
    for (int i = 0; i < 11; ++i) c.Pass();
    // The resync's ramp build notices the day, then the colours come back.
    EXPECT_FALSE(app_.SleepDimActive());
    // The first resync after daybreak clears the dimming; the colours are enabled again only at
    // the resync 11 passes later.
    for (int i = 0; i < 11; ++i) c.Pass();
    ASSERT_FALSE(Colours().empty());
    EXPECT_TRUE(Colours().back().enabled);
    EXPECT_EQ(Colours().back().chosen, 3);
    EXPECT_EQ(Colours().back().text, ColourDescription(3));
    EXPECT_EQ(app.colour, 3);
    EXPECT_TRUE(SameRamp(ActiveTableRamp(app_, 50), ColourTableRamp(app_, 3, 50)));
}

// Where the desktop lets no ramp through, or only a colour temperature, the
// colour description's place says so instead of describing a colour the
// screen does not show.
TEST_F(ModeControllerTest, TheColourTextSaysWhatTheDesktopAllows) {
    const struct {
        TintReach reach;
        const char* text;
    } cases[] = {{TintReach::Exact, "黄色：模拟防蓝光眼镜的效果，适合双眼对蓝光刺激很敏感的用户。"},
                 {TintReach::Approximate, "此桌面只能调节色温：护眼色为近似效果，不能调暗。"},
                 {TintReach::None, "此桌面不允许Tavolen调节屏幕颜色，其他功能照常使用。"}};
    // Each reach gets a fresh controller, so each case has its own resync on the 12th pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reach));
        Clear();
        ctx_.services.tintReach = c.reach;
        {
            // userColour is written under colourLock, as the controller reads it.
            std::lock_guard<std::mutex> g(app_.colourLock);
            app_.userColour = 4;
        }
        app_.strength = 40;
        ModeController controller = MakeController();
        for (int i = 0; i < 12; ++i) controller.Pass();  // the 12th pass resynchronises
        ASSERT_FALSE(Colours().empty());
        EXPECT_TRUE(Colours().back().enabled);
        EXPECT_EQ(Colours().back().chosen, 4);
        EXPECT_EQ(Colours().back().text, c.text);
    }
}

// The test is paused with night dimming on and the clock set to day. No ramp is built, so the
// dimming is never cleared and every colour record stays disabled.
TEST_F(ModeControllerTest, WhilePausedNoRampIsBuiltSoTheColourLockStays) {
    AppState& app = app_;
    app.protectionPaused = true;
    app.intelligentMode = false;
    {
        std::lock_guard<std::mutex> g(app.sleepLock);
        app.sleepDimActive = true;
    }
    ModeController c = MakeController();
    SetTime(9, 0);
    for (int i = 0; i < 12; ++i) c.Pass();
    EXPECT_TRUE(app_.SleepDimActive());
    ASSERT_FALSE(Colours().empty());
    for (const ColourOptionsState& colours : Colours()) EXPECT_FALSE(colours.enabled);
}

// While toolWindowEnabled is false, full screen changes nothing. Once it is set, entering full
// screen hides the window once and leaving shows it once, even though two passes run in each
// state.
TEST_F(ModeControllerTest, FullScreenHidesTheToolWindowOnlyWhenWanted) {
    AppState& app = app_;
    ModeController c = MakeController();
    fullScreen_ = true;
    c.Pass();
    EXPECT_TRUE(ToolWindowShown().empty());  // the user hid it: not ours to show
    app.toolWindowEnabled = true;
    c.Pass();
    c.Pass();
    fullScreen_ = false;
    c.Pass();
    c.Pass();
    EXPECT_EQ(ToolWindowShown(), (std::vector<bool>{false, true}));
}

// From 95 with the first stepping setup, eight calls stop at 100 after five steps of 15 ms each.
// The three calls made at the top add no sleep and no slider value.
TEST_F(ModeControllerTest, StepperStopsAtTheEndsAndPausesBelowZero) {
    AppState& app = app_;
    std::vector<int> sleeps;
    auto sleep = [&](int ms) { sleeps.push_back(ms); };
    app.strength = 95;
    SetStepActive(app_, 1, 0);
    for (int i = 0; i < 8; ++i) StrengthStep(ctx_, sleep, Recorder());
    EXPECT_EQ(app.strength, 100);
    EXPECT_EQ(sleeps, std::vector<int>(5, 15));
    EXPECT_EQ(Sliders(), (std::vector<int>{96, 97, 98, 99, 100}));
    EXPECT_EQ(Records().back().strengthBadge, "100%");
    EXPECT_FALSE(app.modeApplied);
    EXPECT_EQ(LoadConfigValue("pos", -1), 100);

    // With the second setup, a step from 1 reaches 0 without pausing; only a further step below
    // zero pauses.
    app.strength = 1;
    SetStepActive(app_, 1, 1);
    StrengthStep(ctx_, sleep, Recorder());
    EXPECT_EQ(app.strength, 0);
    EXPECT_FALSE(app.protectionPaused);
    StrengthStep(ctx_, sleep, Recorder());
    EXPECT_TRUE(app.protectionPaused);
    StopStepping(app_);
    EXPECT_EQ(app.stepActive, 0);
}

TEST_F(ModeControllerTest, AResyncThatChangesNothingLeavesTheControlsAlone) {
    AppState& app = app_;
    app.intelligentMode = false;
    app.strength = 40;
    SaveConfigValue("pos", 40);
    SelectColour(app_, 2);
    ModeController c = MakeController();
    // The 12th pass resynchronises, then every 11th; a record goes out at the end of a pass.
    for (int i = 0; i < 12; ++i) c.Pass();
    EXPECT_EQ(Sliders(), std::vector<int>{40});
    ASSERT_EQ(Colours().size(), 1u);
    EXPECT_EQ(Colours().back().chosen, 2);

    // Nothing changed: no record, but the ramp is loaded again all the same.
    Clear();
    // Counting loads before the quiet resync shows that the ramp is sent again even when no record
    // goes out.
    const size_t loads = loaded_.size();
    for (int i = 0; i < 11; ++i) c.Pass();
    EXPECT_TRUE(Records().empty());
    EXPECT_GT(loaded_.size(), loads);

    // A strength stored elsewhere, a colour chosen, a presentation: each shows again.
    SaveConfigValue("pos", 45);
    for (int i = 0; i < 11; ++i) c.Pass();
    EXPECT_EQ(Sliders(), std::vector<int>{45});
    Clear();
    SelectColour(app_, 4);
    for (int i = 0; i < 11; ++i) c.Pass();
    ASSERT_FALSE(Colours().empty());
    EXPECT_EQ(Colours().back().chosen, 4);
    // A new presentation forces the following resync to show the slider and colour once more, even
    // though neither changed.
    app.modeApplied = false;
    c.Pass();
    Clear();
    for (int i = 0; i < 11; ++i) c.Pass();
    EXPECT_EQ(Sliders(), std::vector<int>{45});
    ASSERT_EQ(Colours().size(), 1u);
    EXPECT_EQ(Colours().back().chosen, 4);
}

TEST_F(ModeControllerTest, ResynchronisesAtTheNextRuleChangeOrAfterTheReassertPeriod) {
    using std::chrono::milliseconds;
    AppState& app = app_;
    // Pins the clock to a fixed time on kDay, given as hours, minutes and seconds.
    auto at = [](int h, int m, int s) {
        const std::time_t t = kDay + h * 3600 + m * 60 + s;
        SetClockSource([t] { return t; });
    };
    ModeController c = MakeController();
    app.intelligenceStored = true;
    at(12, 17, 55);  // the scheduled level moves at 12:18
    // At 12:17:55 the next scheduled change at 12:18 is 5 seconds away, plus kPastTheMinute.
    // Paused or manual mode waits kReassertPeriod. With the sleep aid on at 20:00:57, the next
    // minute boundary is 3 seconds away.
    EXPECT_EQ(c.NextResyncDelay(), milliseconds(5000) + ModeController::kPastTheMinute);
    app.protectionPaused = true;
    EXPECT_EQ(c.NextResyncDelay(), ModeController::kReassertPeriod);
    app.protectionPaused = false;
    app.intelligentMode = false;
    EXPECT_EQ(c.NextResyncDelay(), ModeController::kReassertPeriod);
    app.sleepHelperOn = true;
    at(20, 0, 57);  // the sleep-aid factor moves every minute
    EXPECT_EQ(c.NextResyncDelay(), milliseconds(3000) + ModeController::kPastTheMinute);
}

// A resync that finds the scheduled level changed stores 21 and schedules the next one after
// kResyncPeriod. app.strength is checked after the second resync, and after a third the delay
// drops back to kReassertPeriod.
TEST_F(ModeControllerTest, ALevelThatMovedIsShownAtAResyncSoonAfter) {
    AppState& app = app_;
    SaveConfigValue("Intelligence", 1);
    app.strength = 20;
    SaveConfigValue("pos", 20);
    SetTime(12, 18);  // the schedule says 21 now
    ModeController c = MakeController();
    c.Resynchronise();
    EXPECT_EQ(LoadConfigValue("pos", -1), 21);
    EXPECT_EQ(c.NextResyncDelay(), ModeController::kResyncPeriod);
    c.Resynchronise();
    EXPECT_EQ(app.strength, 21);  // what the slider is given
    c.Resynchronise();            // one more after a new look, then the slow pace
    EXPECT_EQ(c.NextResyncDelay(), ModeController::kReassertPeriod);
}

// With the sleep aid on, the first resync only readies ramps and loads none. The next one, due
// kResyncPeriod later, loads them, and the delay returns to kReassertPeriod.
TEST_F(ModeControllerTest, RampsReadiedByAResyncAreLoadedAtOneSoonAfter) {
    AppState& app = app_;
    app.intelligentMode = false;
    app.strength = 40;
    SaveConfigValue("pos", 40);
    SetSleepAid(app_, true);  // no loads until a resync readies the ramps
    ModeController c = MakeController();
    const size_t loads = loaded_.size();
    c.Resynchronise();
    EXPECT_EQ(loaded_.size(), loads);
    EXPECT_EQ(c.NextResyncDelay(), ModeController::kResyncPeriod);
    c.Resynchronise();
    EXPECT_GT(loaded_.size(), loads);
    EXPECT_EQ(c.NextResyncDelay(), ModeController::kReassertPeriod);
}
