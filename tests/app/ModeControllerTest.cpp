#include "app/AppState.h"
#include "app/Clock.h"
#include "app/ColourEngine.h"
#include "app/ModeController.h"
#include "tests/app/EngineFixture.h"
#include "tests/app/RecordingSurface.h"

#include <vector>

namespace {

class ModeControllerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        App().intelligentMode = true;
    }

    ModeController MakeController() {
        ModeController::Hooks h;
        h.sleep = [this](int ms) {
            sleeps_.push_back(ms);
            intelligenceDuringSleep_.push_back(LoadConfigValue("Intelligence", -1));
        };
        h.sendEvent = [this](const char* name) { events_.push_back(name); };
        h.isForegroundFullScreen = [this] { return fullScreen_; };
        return ModeController(h);
    }

    RecordingSurface surface_;
    std::vector<int> sleeps_;
    std::vector<int> intelligenceDuringSleep_;
    std::vector<std::string> events_;
    bool fullScreen_ = false;
};

}  // namespace

TEST_F(ModeControllerTest, PausingIntelligentModeReportsOnceAndGoesNeutral) {
    AppState& app = App();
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
    EXPECT_TRUE(surface_.Has("Tool ModeText text 已暂停护眼"));
    EXPECT_TRUE(surface_.Has("Tool ButtonT3 image tool\\ButtonT32.png"));
    EXPECT_TRUE(surface_.Has("Settings txt_mode colour FF2C2C2C"));
    EXPECT_TRUE(surface_.Has("Settings txt_mode1 bkimage setting\\hybk2.png"));
    EXPECT_TRUE(surface_.Has("Settings btn_mode image setting\\LOGO08zt.png"));
    EXPECT_TRUE(surface_.Has("Settings slider1 value 0"));
    // The ModeText timer restart is the presentation's last word.
    EXPECT_EQ(surface_.Ops().back(), "Tool timer2000 restart 3000");
}

TEST_F(ModeControllerTest, ResumingGlidesToTheScheduleOneStepAtATime) {
    AppState& app = App();
    SaveConfigValue("Intelligence", 0);
    app.strength = 0;
    app.modeApplied = false;  // ButtonT3 clicked while paused: intelligent, not paused
    ModeController c = MakeController();
    c.Pass();
    EXPECT_EQ(app.strength, 26);
    std::vector<std::string> slider = surface_.Matching("Settings slider1");
    ASSERT_EQ(slider.size(), 26u);
    for (int i = 0; i < 26; ++i) EXPECT_EQ(slider[i], "Settings slider1 value " + std::to_string(i + 1));
    EXPECT_EQ(sleeps_, std::vector<int>(26, 8));
    ASSERT_EQ(loaded_.size(), 26u);
    for (int i = 0; i < 26; ++i) EXPECT_TRUE(SameRamp(loaded_[i], ActiveTableRamp(i + 1))) << i;
    // "Intelligence" becomes 1 only after the glide.
    EXPECT_EQ(intelligenceDuringSleep_, std::vector<int>(26, 0));
    EXPECT_EQ(LoadConfigValue("Intelligence", -1), 1);
    EXPECT_EQ(LoadConfigValue("pos", -1), 26);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(surface_.Ops().back(), "Tool timer2000 restart 3000");
}

TEST_F(ModeControllerTest, GlideDownwardsAndNoGlideWhenAlreadyThere) {
    AppState& app = App();
    app.strength = 29;
    app.modeApplied = false;
    ModeController c = MakeController();
    c.Pass();
    EXPECT_EQ(app.strength, 26);
    EXPECT_EQ(surface_.Matching("Settings slider1").size(), 3u);
    surface_.Clear();
    app.modeApplied = false;
    c.Pass();
    EXPECT_EQ(surface_.Matching("Settings slider1"), std::vector<std::string>{"Settings slider1 value 26"});
}

TEST_F(ModeControllerTest, ManualAtZeroPausesOnTheNextPassWithoutEvent) {
    AppState& app = App();
    app.intelligentMode = false;
    app.strength = 0;  // slider dragged to 0
    app.modeApplied = false;
    ModeController c = MakeController();
    c.Pass();
    EXPECT_TRUE(app.protectionPaused);
    EXPECT_FALSE(app.modeApplied);
    c.Pass();
    EXPECT_TRUE(app.modeApplied);
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(surface_.Has("Tool ModeText text 已暂停护眼"));
}

TEST_F(ModeControllerTest, ManualShowsTheStrengthOnBothWindows) {
    AppState& app = App();
    app.intelligentMode = false;
    app.strength = 40;
    app.modeApplied = false;
    ModeController c = MakeController();
    c.Pass();
    EXPECT_TRUE(surface_.Has("Tool ButtonT4 text 40%"));
    EXPECT_TRUE(surface_.Has("Tool ButtonT4 show"));
    EXPECT_TRUE(surface_.Has("Settings btn_mode text 40%"));
    EXPECT_TRUE(surface_.Has("Settings btn_mode image setting\\LOGO_08_1.png"));
    EXPECT_TRUE(surface_.Has("Tool ModeText text 手动护眼中"));
    EXPECT_EQ(LoadConfigValue("pos", -1), 40);
    ASSERT_FALSE(loaded_.empty());
    EXPECT_TRUE(SameRamp(loaded_.back(), ActiveTableRamp(40)));
}

TEST_F(ModeControllerTest, NightDimmingTakesTheColoursAwayAndGivesThemBack) {
    AppState& app = App();
    SaveConfigValue("sleephelper", 1);
    SaveConfigValue("pos", 50);
    SelectColour(3);
    app.intelligentMode = false;
    app.strength = 50;
    SetTime(22, 0);
    ModeController c = MakeController();
    for (int i = 0; i < 12; ++i) c.Pass();  // the 12th pass resynchronises
    EXPECT_TRUE(surface_.Has("Settings opt_yanse3 disable"));
    EXPECT_TRUE(surface_.Has("Settings opt_yanse3 deselect"));
    EXPECT_TRUE(surface_.Has("Settings txt_yanse text 开启夜间助眠下 无法使用该颜色"));
    EXPECT_EQ(app.colour, 1);
    EXPECT_EQ(app.userColour, 3);
    EXPECT_EQ(LoadConfigValue("hycolor", -1), 3);
    EXPECT_TRUE(SameRamp(ActiveTableRamp(50), ColourTableRamp(1, 50)));

    surface_.Clear();
    SetTime(9, 0);
    for (int i = 0; i < 11; ++i) c.Pass();
    // The resync's ramp build notices the day, then the colours come back.
    EXPECT_FALSE(SleepDimActive());
    for (int i = 0; i < 11; ++i) c.Pass();
    EXPECT_TRUE(surface_.Has("Settings opt_yanse3 enable"));
    EXPECT_TRUE(surface_.Has("Settings opt_yanse3 select"));
    EXPECT_TRUE(surface_.Has(std::string("Settings txt_yanse text ") + ColourDescription(3)));
    EXPECT_EQ(app.colour, 3);
    EXPECT_TRUE(SameRamp(ActiveTableRamp(50), ColourTableRamp(3, 50)));
}

TEST_F(ModeControllerTest, WhilePausedNoRampIsBuiltSoTheColourLockStays) {
    AppState& app = App();
    app.protectionPaused = true;
    app.intelligentMode = false;
    {
        std::lock_guard<std::mutex> g(app.sleepLock);
        app.sleepDimActive = true;
    }
    ModeController c = MakeController();
    SetTime(9, 0);
    for (int i = 0; i < 12; ++i) c.Pass();
    EXPECT_TRUE(SleepDimActive());
    EXPECT_TRUE(surface_.Has("Settings opt_yanse1 disable"));
    EXPECT_FALSE(surface_.Has("Settings opt_yanse1 enable"));
}

TEST_F(ModeControllerTest, FullScreenHidesTheToolWindowOnlyWhenWanted) {
    AppState& app = App();
    ModeController c = MakeController();
    fullScreen_ = true;
    c.Pass();
    EXPECT_TRUE(surface_.Matching("Tool window").empty());  // the user hid it: not ours to show
    app.toolWindowEnabled = true;
    c.Pass();
    c.Pass();
    fullScreen_ = false;
    c.Pass();
    c.Pass();
    EXPECT_EQ(surface_.Matching("Tool window"),
              (std::vector<std::string>{"Tool window hide", "Tool window show"}));
}

TEST_F(ModeControllerTest, StepperStopsAtTheEndsAndPausesBelowZero) {
    AppState& app = App();
    std::vector<int> sleeps;
    auto sleep = [&](int ms) { sleeps.push_back(ms); };
    app.strength = 95;
    SetStepActive(1, 0);
    for (int i = 0; i < 8; ++i) StrengthStep(sleep);
    EXPECT_EQ(app.strength, 100);
    EXPECT_EQ(sleeps, std::vector<int>(5, 15));
    EXPECT_TRUE(surface_.Has("Tool ButtonT4 text 100%"));
    EXPECT_FALSE(app.modeApplied);
    EXPECT_EQ(LoadConfigValue("pos", -1), 100);

    app.strength = 1;
    SetStepActive(1, 1);
    StrengthStep(sleep);
    EXPECT_EQ(app.strength, 0);
    EXPECT_FALSE(app.protectionPaused);
    StrengthStep(sleep);
    EXPECT_TRUE(app.protectionPaused);
    StopStepping();
    EXPECT_EQ(app.stepActive, 0);
}

TEST_F(ModeControllerTest, AResyncThatChangesNothingLeavesTheControlsAlone) {
    AppState& app = App();
    app.intelligentMode = false;
    app.strength = 40;
    SaveConfigValue("pos", 40);
    SelectColour(2);
    ModeController c = MakeController();
    c.Resynchronise();
    EXPECT_TRUE(surface_.Has("Settings slider1 value 40"));
    EXPECT_TRUE(surface_.Has("Settings opt_yanse2 select"));

    // Nothing changed: no control update, but the ramp is loaded again all the same.
    surface_.Clear();
    const size_t loads = loaded_.size();
    c.Resynchronise();
    EXPECT_EQ(surface_.Ops(), std::vector<std::string>{});
    EXPECT_GT(loaded_.size(), loads);

    // A strength stored elsewhere, a colour chosen, a presentation: each shows again.
    SaveConfigValue("pos", 45);
    c.Resynchronise();
    EXPECT_TRUE(surface_.Has("Settings slider1 value 45"));
    surface_.Clear();
    SelectColour(4);
    c.Resynchronise();
    EXPECT_TRUE(surface_.Has("Settings opt_yanse4 select"));
    app.modeApplied = false;
    c.Pass();
    surface_.Clear();
    c.Resynchronise();
    EXPECT_TRUE(surface_.Has("Settings slider1 value 45"));
    EXPECT_TRUE(surface_.Has("Settings opt_yanse4 select"));
}
