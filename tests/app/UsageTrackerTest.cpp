#include <algorithm>
#include "app/AppState.h"
#include "app/Clock.h"
#include "app/HealthFormat.h"
#include "app/UsageTracker.h"
#include "tests/app/ConfigFixture.h"

namespace {

constexpr std::time_t kNoon = 1780315200;  // 2026-06-01 12:00 UTC

int32_t Since(uint32_t later, uint32_t earlier) { return static_cast<int32_t>(later - earlier); }

// The tracker as the program runs it: idle time as the idle watch's events,
// one timer at the next thing due. Time passes as the test says; the events
// and the timer come at their moments.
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
        lastInput_ = tick_;
        tracker_ = std::make_unique<UsageTracker>(
            app_,
            UsageTracker::Inputs{[this] { return tick_; }, [this] { return tick_ - lastInput_; },
                                 [this] { return locked_; }, [this] { return healthShown_; }},
            UsageTracker::Effects{[this] { ++reports_; }, [this](const std::string& l) { labels_.push_back(l); },
                                  [this] { ++reminders_; },
                                  [this] {
                                      const AppState& a = app_;
                                      shownUsed_ = FormatDuration(a.usageSecondsToday);
                                      shownCountdown_ = FormatFatigueCountdown(std::min(a.fatigueSeconds, 3600.0));
                                  },
                                  [this](uint32_t delay) {
                                      armed_ = true;
                                      deadline_ = tick_ + delay;
                                  }});
        tracker_->SetIdleEvents(true);
    }
    void TearDown() override { SetClockSource(nullptr); }

    // One second passes (the first one starts the tracker); with `input`, the
    // user's input comes at its end, before the tracker looks at that second.
    void Tick(bool input = true) {
        if (!started_) {
            started_ = true;
            tracker_->Start();
        }
        ++seconds_;
        const uint32_t end = tick_ + 1000;
        RunUntil(end, false);
        if (input) {
            lastInput_ = tick_;
            if (idleSaid_) {
                idleSaid_ = false;
                tracker_->IdleChanged(false);
            }
        }
        RunUntil(end, true);
    }

    // The counters as a reader sees them.
    const AppState& Settled() {
        tracker_->Settle();
        return app_;
    }

    std::time_t now_;
    uint32_t tick_ = 4000000000u;  // close to the 32-bit wrap on purpose
    uint32_t lastInput_ = 0;
    int locked_ = 0;
    bool healthShown_ = false;
    int reports_ = 0, reminders_ = 0;
    std::vector<std::string> labels_;
    std::string shownUsed_, shownCountdown_;
    // The seconds (counted from the first Tick) at which the timer woke the tracker.
    std::vector<int> wakes_;
    AppState app_;
    std::unique_ptr<UsageTracker> tracker_;

private:
    // Moves the clocks to `end`, delivering the idle watch's event and the
    // timer when they are due before it (or at it, with `atEnd`).
    void RunUntil(uint32_t end, bool atEnd) {
        for (;;) {
            const int32_t left = Since(end, tick_);
            const int32_t idleIn =
                idleSaid_ ? INT32_MAX : Since(lastInput_ + UsageTracker::kIdleWatchMs, tick_);
            const int32_t timerIn = armed_ ? Since(deadline_, tick_) : INT32_MAX;
            const int32_t next = std::max(0, std::min(idleIn, timerIn));
            if (next > left || (next == left && !atEnd)) break;
            Move(static_cast<uint32_t>(next));
            if (next == std::max(0, idleIn)) {
                idleSaid_ = true;
                tracker_->IdleChanged(true);
            } else {
                armed_ = false;
                wakes_.push_back(seconds_);
                tracker_->Wake();
            }
        }
        Move(static_cast<uint32_t>(Since(end, tick_)));
    }
    void Move(uint32_t ms) {
        tick_ += ms;
        subMs_ += ms;
        now_ += subMs_ / 1000;
        subMs_ %= 1000;
    }

    bool started_ = false;
    int seconds_ = 0;
    bool idleSaid_ = false;
    bool armed_ = false;
    uint32_t deadline_ = 0;
    uint32_t subMs_ = 0;
};

}  // namespace

TEST_F(Tracker, ReminderComesOnTick3602Once) {
    for (int i = 0; i < 3600; ++i) Tick();
    EXPECT_EQ(Settled().fatigueSeconds, 3600.0);
    Tick();
    EXPECT_EQ(Settled().fatigueSeconds, 3601.0);
    EXPECT_EQ(reminders_, 0);  // exactly 3600 is not yet fatigued
    EXPECT_DOUBLE_EQ(Settled().fatigueUseSecondsToday, 0.1);
    Tick();
    EXPECT_EQ(reminders_, 1);
    EXPECT_DOUBLE_EQ(Settled().fatigueUseSecondsToday, 1.1);
    for (int i = 0; i < 100; ++i) Tick();
    EXPECT_EQ(reminders_, 1);
}

TEST_F(Tracker, AnHourOfUseWakesOnlyWhereSomethingShows) {
    for (int i = 0; i < 3700; ++i) Tick();
    EXPECT_EQ(reminders_, 1);
    // The fatigue face at 1800 and 3600 seconds, the reminder on second 3602.
    EXPECT_EQ(wakes_, (std::vector<int>{1800, 3600, 3602}));
    EXPECT_EQ(Settled().fatigueSeconds, 3700.0);
}

TEST_F(Tracker, AShownHealthPageIsUpToDateEverySecondWithAWakeAMinute) {
    healthShown_ = true;
    Tick();
    tracker_->HealthPageShown();
    for (int i = 2; i <= 600; ++i) {
        Tick();
        ASSERT_EQ(shownUsed_, FormatDuration(i)) << i;
        ASSERT_EQ(shownCountdown_, FormatFatigueCountdown(i)) << i;
    }
    // Each text changes once a minute; the two are a half minute apart.
    EXPECT_LE(wakes_.size(), 600u / 30 + 1);
    healthShown_ = false;
    const size_t before = wakes_.size();
    for (int i = 0; i < 600; ++i) Tick();
    EXPECT_EQ(wakes_.size(), before + 1);  // the face at 1800 seconds
}

TEST_F(Tracker, ReminderSwitchedOffCountsOnAndShowsLater) {
    SaveConfigValue("pilaotixing", 0);
    app_.fatigueSeconds = 4000;
    Tick();
    EXPECT_EQ(reminders_, 0);
    EXPECT_DOUBLE_EQ(Settled().fatigueUseSecondsToday, 1.1);
    SaveConfigValue("pilaotixing", 1);
    tracker_->Start();  // what switching the reminder on does
    Tick();
    EXPECT_EQ(reminders_, 1);
}

TEST_F(Tracker, LockedDesktopFreezesFatigueButNotUse) {
    app_.fatigueSeconds = 4000;
    locked_ = 1;
    for (int i = 0; i < 10; ++i) Tick();
    EXPECT_EQ(Settled().fatigueSeconds, 4000.0);
    EXPECT_EQ(Settled().usageSecondsToday, 10.0);
    EXPECT_DOUBLE_EQ(Settled().fatigueUseSecondsToday, 10.1);
    locked_ = 0;
    Tick();
    EXPECT_EQ(Settled().fatigueSeconds, 4001.0);
}

TEST_F(Tracker, ALockAfterTheLastInputFreezesFromTheNextSecond) {
    app_.fatigueSeconds = 100;
    for (int i = 0; i < 10; ++i) Tick();
    locked_ = 1;  // locked with the last input
    for (int i = 0; i < 20; ++i) Tick(false);
    EXPECT_EQ(Settled().fatigueSeconds, 110.0);
    EXPECT_EQ(Settled().usageSecondsToday, 30.0);
    locked_ = 0;  // unlocked by typing
    Tick();
    Tick();
    EXPECT_EQ(Settled().fatigueSeconds, 112.0);
}

TEST_F(Tracker, IdleRestsAreCreditedEveryFiveMinutes) {
    app_.fatigueSeconds = 5000;
    std::vector<int> creditTicks;
    double before = app_.fatigueSeconds;
    for (int i = 1; i <= 720; ++i) {  // 12 minutes without input
        Tick(false);
        const double now = Settled().fatigueSeconds;
        if (now < before) creditTicks.push_back(i);
        before = now;
    }
    // idle > 300000 ms first holds on second 301, then again 300 s after the credit.
    EXPECT_EQ(creditTicks, (std::vector<int>{301, 602}));
    EXPECT_EQ(app_.fatigueSeconds, 5000 + 720 - 2 * 1800.0);
}

TEST_F(Tracker, WhileIdleItWakesForCreditsAndLockChecksOnly) {
    app_.fatigueSeconds = 5000;
    for (int i = 1; i <= 720; ++i) Tick(false);
    EXPECT_EQ(Settled().fatigueSeconds, 5000 + 720 - 2 * 1800.0);
    EXPECT_LE(wakes_.size(), 720u / UsageTracker::kLockCheckSeconds + 2);
    EXPECT_NE(std::find(wakes_.begin(), wakes_.end(), 301), wakes_.end());
    EXPECT_NE(std::find(wakes_.begin(), wakes_.end(), 602), wakes_.end());
}

TEST_F(Tracker, LockEventsCountFromTheirMomentAndWakeForNothingElse) {
    tracker_->SetLockEvents(true);
    app_.fatigueSeconds = 5000;
    for (int i = 1; i <= 100; ++i) Tick(false);
    locked_ = 1;  // a screen saver locks without any input
    tracker_->LockChanged();
    for (int i = 101; i <= 250; ++i) Tick(false);
    EXPECT_EQ(Settled().fatigueSeconds, 5000 + 99.0);  // the second the lock came in is already locked
    locked_ = 0;
    tracker_->LockChanged();
    for (int i = 251; i <= 400; ++i) Tick(false);
    // Second 250 was read while still locked; 251 to 400 count, less the credit at 301.
    EXPECT_EQ(Settled().fatigueSeconds, 5000 + 99 + 150 - 1800.0);
    EXPECT_EQ(Settled().usageSecondsToday, 400.0);
    // Neither the idle time nor the lock is asked on a timer: the one wake is the credit.
    EXPECT_EQ(wakes_, (std::vector<int>{301}));
}

TEST_F(Tracker, IdleBeforeTheStartCountsTowardsTheFirstCredit) {
    app_.fatigueSeconds = 5000;
    lastInput_ = tick_ - 600000;  // ten minutes without input already
    Tick(false);
    EXPECT_EQ(Settled().fatigueSeconds, 5000 - 1800 + 1.0);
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
    EXPECT_DOUBLE_EQ(Settled().usageSecondsToday, 1.1);
    EXPECT_DOUBLE_EQ(app.fatigueSeconds, 1.1);
    EXPECT_DOUBLE_EQ(app.fatigueUseSecondsToday, 0.1);
    EXPECT_TRUE(tracker_->reminderShown);
    EXPECT_EQ(FormatDuration(app.usageSecondsToday), "0分钟");
    EXPECT_EQ(FormatFatigueCountdown(app.fatigueSeconds), "距离疲劳还剩60分钟");
}

TEST_F(Tracker, MidnightComesWithoutAnythingElseDue) {
    now_ = kNoon + 12 * 3600 - 100;
    for (int i = 0; i < 200; ++i) Tick();
    EXPECT_EQ(labels_, std::vector<std::string>{"06-02统计"});
    EXPECT_EQ(wakes_, std::vector<int>{100});
    EXPECT_DOUBLE_EQ(Settled().usageSecondsToday, 101.1);  // the floor, then the midnight second and 100 more
}

TEST_F(Tracker, ReportPacing) {
    app_.reportTickCount = 18000;
    Tick();
    EXPECT_EQ(Settled().reportTickCount, 18001);
    EXPECT_EQ(reports_, 0);
    Tick();
    EXPECT_EQ(Settled().reportTickCount, 0);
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
