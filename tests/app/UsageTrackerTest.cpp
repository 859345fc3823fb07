#include "app/AppState.h"
#include "app/Clock.h"
#include "app/HealthFormat.h"
#include "app/UsageTracker.h"
#include "tests/app/ConfigFixture.h"

namespace {

constexpr std::time_t kNoon = 1780315200;  // 2026-06-01 12:00 UTC

class Tracker : public ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        CreateKey("pilaotixing=dword:1\n");
        now_ = kNoon;
        SetClockSource([this] { return now_; });
        AppState& app = app_;
        app.fatigueSeconds = 0.0;
        app.usageSecondsToday = 0.0;
        app.fatigueUseSecondsToday = 0.1;
        app.reportTickCount = 0;
        app.dateLabel = MakeDateLabel(now_);
        tracker_ = std::make_unique<UsageTracker>(
            app_,
            UsageTracker::Inputs{[this] { return tick_; }, [this] { return idle_; }, [this] { return locked_; }},
            UsageTracker::Effects{[this] { ++reports_; }, [this](const std::string& l) { labels_.push_back(l); },
                                  [this] { ++reminders_; }, [this] { ++refreshes_; }});
    }
    void TearDown() override { SetClockSource(nullptr); }

    // One second passes: the clock, the tick count and (unless input happens)
    // the idle time move on; then the timer fires.
    void Tick(bool input = true) {
        now_ += 1;
        tick_ += 1000;
        idle_ = input ? 0 : idle_ + 1000;
        tracker_->UsageTick();
    }

    std::time_t now_;
    uint32_t tick_ = 4000000000u;  // close to the 32-bit wrap on purpose
    uint32_t idle_ = 0;
    int locked_ = 0;
    int reports_ = 0, reminders_ = 0, refreshes_ = 0;
    std::vector<std::string> labels_;
    AppState app_;
    std::unique_ptr<UsageTracker> tracker_;
};

}  // namespace

TEST_F(Tracker, ReminderComesOnTick3602Once) {
    AppState& app = app_;
    for (int i = 0; i < 3600; ++i) Tick();
    EXPECT_EQ(app.fatigueSeconds, 3600.0);
    Tick();
    EXPECT_EQ(app.fatigueSeconds, 3601.0);
    EXPECT_EQ(reminders_, 0);  // exactly 3600 is not yet fatigued
    EXPECT_DOUBLE_EQ(app.fatigueUseSecondsToday, 0.1);
    Tick();
    EXPECT_EQ(reminders_, 1);
    EXPECT_DOUBLE_EQ(app.fatigueUseSecondsToday, 1.1);
    for (int i = 0; i < 100; ++i) Tick();
    EXPECT_EQ(reminders_, 1);
    EXPECT_EQ(refreshes_, 3702);
}

TEST_F(Tracker, ReminderSwitchedOffCountsOnAndShowsLater) {
    AppState& app = app_;
    SaveConfigValue("pilaotixing", 0);
    app.fatigueSeconds = 4000;
    Tick();
    EXPECT_EQ(reminders_, 0);
    EXPECT_DOUBLE_EQ(app.fatigueUseSecondsToday, 1.1);
    SaveConfigValue("pilaotixing", 1);
    Tick();
    EXPECT_EQ(reminders_, 1);
}

TEST_F(Tracker, LockedDesktopFreezesFatigueButNotUse) {
    AppState& app = app_;
    app.fatigueSeconds = 4000;
    locked_ = 1;
    for (int i = 0; i < 10; ++i) Tick();
    EXPECT_EQ(app.fatigueSeconds, 4000.0);
    EXPECT_EQ(app.usageSecondsToday, 10.0);
    EXPECT_DOUBLE_EQ(app.fatigueUseSecondsToday, 10.1);
    locked_ = 0;
    Tick();
    EXPECT_EQ(app.fatigueSeconds, 4001.0);
}

TEST_F(Tracker, IdleRestsAreCreditedEveryFiveMinutes) {
    AppState& app = app_;
    app.fatigueSeconds = 5000;
    std::vector<int> creditTicks;
    double before = app.fatigueSeconds;
    for (int i = 1; i <= 720; ++i) {  // 12 minutes without input
        Tick(false);
        if (app.fatigueSeconds < before) creditTicks.push_back(i);
        before = app.fatigueSeconds;
    }
    // idle > 300000 ms first holds on second 301, then again 300 s after the credit.
    EXPECT_EQ(creditTicks, (std::vector<int>{301, 602}));
    EXPECT_EQ(app.fatigueSeconds, 5000 + 720 - 2 * 1800.0);
}

TEST_F(Tracker, CreditsFloorAndEpisodeRules) {
    AppState& app = app_;
    struct Case {
        double start;
        bool shownBefore;
        double after;
        bool shownAfter;
    } cases[] = {
        {1800, true, 0.1, false},   // exactly zero becomes the floor
        {1000, true, 0.1, false},   // below zero too
        {5399, true, 3599, false},  // below the threshold ends the episode
        {5400, true, 3600, true},   // 3600 or more keeps it: no second popup
        {9000, false, 7200, false},
    };
    for (const Case& c : cases) {
        app.fatigueSeconds = c.start;
        tracker_->reminderShown = c.shownBefore;
        tracker_->CreditRest(1800);
        EXPECT_DOUBLE_EQ(app.fatigueSeconds, c.after) << c.start;
        EXPECT_EQ(tracker_->reminderShown, c.shownAfter) << c.start;
    }
}

TEST_F(Tracker, MidnightRestartsTheDayButNotTheEpisode) {
    AppState& app = app_;
    app.fatigueSeconds = 5000;
    app.usageSecondsToday = 20000;
    app.fatigueUseSecondsToday = 900;
    tracker_->reminderShown = true;
    now_ = kNoon + 12 * 3600 - 1;  // the next tick is 00:00 of 2 June
    Tick();
    EXPECT_EQ(labels_, std::vector<std::string>{"06-02统计"});
    EXPECT_EQ(app.dateLabel, "06-02统计");
    EXPECT_DOUBLE_EQ(app.usageSecondsToday, 1.1);
    EXPECT_DOUBLE_EQ(app.fatigueSeconds, 1.1);
    EXPECT_DOUBLE_EQ(app.fatigueUseSecondsToday, 0.1);
    EXPECT_TRUE(tracker_->reminderShown);
    EXPECT_EQ(FormatDuration(app.usageSecondsToday), "0分钟");
    EXPECT_EQ(FormatFatigueCountdown(app.fatigueSeconds), "距离疲劳还剩60分钟");
}

TEST_F(Tracker, ReportPacing) {
    AppState& app = app_;
    app.reportTickCount = 18000;
    Tick();
    EXPECT_EQ(app.reportTickCount, 18001);
    EXPECT_EQ(reports_, 0);
    Tick();
    EXPECT_EQ(app.reportTickCount, 0);
    EXPECT_EQ(reports_, 1);
    for (int i = 0; i < 18001; ++i) Tick();
    EXPECT_EQ(reports_, 1);
    Tick();
    EXPECT_EQ(reports_, 2);  // every 18002 ticks
}

TEST(HealthFormat, Durations) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{0.0, "0分钟"},       {29.0, "0分钟"},       {30.0, "0分钟"},       {60.0, "1分钟"},
                 {89.0, "1分钟"},      {3599.0, "59分钟"},    {3629.0, "60分钟"},    {3630.0, "1.0小时"},
                 {5430.0, "1.5小时"},  {86429.0, "24.0小时"}, {86430.0, ""},         {1e9, ""}};
    for (const Case& c : cases) EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
}

TEST(HealthFormat, Countdown) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{0.1, "距离疲劳还剩60分钟"}, {90.0, "距离疲劳还剩59分钟"}, {1830.0, "距离疲劳还剩30分钟"},
                 {3600.0, "距离疲劳还剩1分钟"}};
    for (const Case& c : cases) EXPECT_EQ(FormatFatigueCountdown(c.seconds), c.text) << c.seconds;
}

TEST(HealthFormat, RoundingHalvesAwayFromZero) {
    EXPECT_EQ(FormatRounded(0.5, 0), "1");
    EXPECT_EQ(FormatRounded(59.5, 0), "60");
    EXPECT_EQ(FormatRounded(2.25, 1), "2.3");
    EXPECT_EQ(FormatRounded(0.04, 1), "0.0");
}

TEST(HealthFormat, DateLabelAndLevels) {
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(MakeDateLabel(1787097600), "08-19统计");  // 2026-08-19
    EXPECT_EQ(FatigueLevelOf(1799.9), FatigueLevel::Rested);
    EXPECT_EQ(FatigueLevelOf(1800.0), FatigueLevel::Tiring);
    EXPECT_EQ(FatigueLevelOf(3600.0), FatigueLevel::Fatigued);
}
