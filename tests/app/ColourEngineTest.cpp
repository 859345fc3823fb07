/*
 * Tests the colour engine. The first group checks the tables of gamma ramps, indexed by colour and
 * level, and the pure functions of clock time: the intelligent schedule, the sleep-aid factor and
 * the seconds to the next change. The fixture group drives ApplyStrength, ApplyStrengthStep,
 * SelectColour, SetSleepAid and ResetDisplayRamp through a CoreContext. In that group loaded_
 * records every ramp handed to rampOutput, the clock is pinned by SetTime and the settings file
 * starts empty. Stored switches such as "Intelligence" and "sleephelper" are written first and
 * then read back with RefreshStoredState before the call under test.
 */
#include "app/AppState.h"
#include "app/Clock.h"
#include "app/ColourEngine.h"
#include "tests/app/EngineFixture.h"

#include <vector>

namespace {

using ColourEngine = EngineFixture;

}  // namespace

TEST(ColourTables, KnownEntries) {
    AppState app;
    BuildColourTables(app, TableHalf::ColourTables);
    // Each case gives the expected last entry (index 255) of the red, green and blue curves for
    // one colour at one level.
    struct Case {
        int colour, level;
        uint16_t red255, green255, blue255;
    } cases[] = {
        {1, 100, 58981, 49151, 32767},
        {5, 50, 49151, 49151, 49151},
        {4, 20, 65535, 65535, 58981},
        {2, 100, 65535, 32767, 32767},
        {3, 100, 32767, 65535, 32767},
    };
    for (const Case& c : cases) {
        const GammaRamp& r = ColourTableRamp(app, c.colour, c.level);
        EXPECT_EQ(r.red[255], c.red255) << c.colour << "@" << c.level;
        EXPECT_EQ(r.green[255], c.green255) << c.colour << "@" << c.level;
        EXPECT_EQ(r.blue[255], c.blue255) << c.colour << "@" << c.level;
    }
    // Factor 1 copies the identity entries exactly, also in the middle.
    EXPECT_EQ(ColourTableRamp(app, 4, 20).red[128], 128 * 257);
    // Level 0 of every colour from 1 to 5 must equal the identity ramp, so strength 0 leaves the
    // display as it is.
    for (int c = 1; c <= 5; ++c) EXPECT_TRUE(SameRamp(ColourTableRamp(app, c, 0), platform::IdentityRamp())) << c;
}

TEST(ColourTables, OutOfRangeIndexesStayInsideTheTables) {
    AppState app;
    BuildColourTables(app, TableHalf::ColourTables);
    // Indexes are clamped, not wrapped. Colour 7 reads colour 1 rather than colour 5, and level
    // 150 reads level 100; colour 0 and level -5 read colour 1 at level 0.
    EXPECT_TRUE(SameRamp(ColourTableRamp(app, 7, 150), ColourTableRamp(app, 1, 100)));
    EXPECT_TRUE(SameRamp(ColourTableRamp(app, 0, -5), ColourTableRamp(app, 1, 0)));
}

TEST(IntelligentSchedule, LevelsThroughTheDay) {
    struct Case {
        int h, m, level;
    } cases[] = {{0, 0, 100}, {1, 30, 95}, {3, 0, 90}, {4, 0, 78}, {7, 0, 40}, {12, 0, 20},
                 {12, 30, 21}, {13, 0, 23}, {14, 0, 26}, {18, 0, 40}, {19, 0, 50}, {21, 0, 70}, {23, 59, 99}};
    for (const Case& c : cases) EXPECT_EQ(ScheduledLevel(c.h, c.m), c.level) << c.h << ":" << c.m;
}

TEST(SleepAid, FactorByTimeOfDay) {
    struct Case {
        int h, m;
        bool dims;
        double factor;
    } cases[] = {{20, 0, true, 1.0}, {22, 0, true, 0.9}, {23, 59, true, 0.8 + (1 - 0.8) * (1 - 239.0 / 240)},
                 {0, 0, true, 0.8}, {4, 59, true, 0.8}, {5, 0, true, 0.85}, {7, 59, true, 1 - (1 - 0.8) * (1 - 239.0 / 240)},
                 {8, 0, false, 0}, {14, 0, false, 0}, {19, 59, false, 0}};
    for (const Case& c : cases) {
        // f starts at -1 so a call that reports dimming without writing a factor fails the
        // EXPECT_NEAR.
        double f = -1;
        EXPECT_EQ(SleepAidFactor(c.h, c.m, f), c.dims) << c.h << ":" << c.m;
        if (c.dims) {
            EXPECT_NEAR(f, c.factor, 1e-12) << c.h << ":" << c.m;
        }
    }
}

TEST(RuleChanges, SecondsToTheNextMinuteWhereALevelOrFactorChanges) {
    struct Case {
        int h, m, s;
        bool schedule, sleepAid;
        int seconds;
    } cases[] = {
        {12, 0, 0, true, false, 18 * 60},   // 20 until 12:18
        {12, 17, 30, true, false, 30},
        {7, 0, 0, true, false, 15 * 60},    // falling: 39 from 07:15
        {23, 59, 30, true, false, 30},      // 99, then 100 at midnight
        {20, 0, 10, false, true, 50},       // the factor moves every minute
        {7, 59, 59, false, true, 1},        // dimming ends at 08:00
        {9, 0, 0, false, true, 11 * 3600},  // nothing until 20:00
        {2, 0, 0, false, true, 3 * 3600},   // 0.8 until 05:00
        {12, 17, 30, true, true, 30},
        {14, 0, 0, false, false, -1},
    };
    for (const Case& c : cases) {
        LocalTime t;
        t.hour = c.h;
        t.minute = c.m;
        t.second = c.s;
        EXPECT_EQ(SecondsToNextRuleChange(t, c.schedule, c.sleepAid), c.seconds) << c.h << ":" << c.m << ":" << c.s;
    }
}

TEST_F(ColourEngine, ManualStrengthLoadsActiveTableAndStoresPos) {
    app_.strength = 40;
    ApplyStrength(ctx_);
    ASSERT_EQ(loaded_.size(), 1u);
    EXPECT_TRUE(SameRamp(loaded_[0], ActiveTableRamp(app_, 40)));
    EXPECT_EQ(LoadConfigValue("pos", -1), 40);
}

// Nothing is process-wide: a second context has its own state, its own
// tables and its own display, and a ramp built for one never reaches the other.
TEST_F(ColourEngine, EachContextLoadsIntoItsOwnOutputWithItsOwnState) {
    AppState other;
    std::vector<GammaRamp> otherLoaded;
    // This context gets its own recorder and leaves the other two services empty, so every load
    // from otherCtx lands in otherLoaded and never in loaded_.
    const CoreContext otherCtx{other, CoreServices{[&](const GammaRamp& r) { otherLoaded.push_back(r); }, {}, nullptr}};
    BuildColourTables(other, TableHalf::ActiveTable);
    BuildColourTables(other, TableHalf::ColourTables);
    other.intelligentMode = false;
    SelectColour(other, 3);
    other.strength = 70;
    app_.strength = 70;
    ApplyStrength(otherCtx);
    ApplyStrength(ctx_);
    ASSERT_EQ(otherLoaded.size(), 1u);
    ASSERT_EQ(loaded_.size(), 1u);
    EXPECT_TRUE(SameRamp(otherLoaded[0], ColourTableRamp(other, 3, 70)));
    EXPECT_TRUE(SameRamp(loaded_[0], ColourTableRamp(app_, 1, 70)));
    // The active tables differ because other selected colour 3 while app_ kept colour 1 from the
    // fixture.
    EXPECT_FALSE(SameRamp(ActiveTableRamp(other, 70), ActiveTableRamp(app_, 70)));
    ResetDisplayRamp(otherCtx);
    // Resetting the other context must not add a ramp to this fixture's recorder.
    EXPECT_EQ(loaded_.size(), 1u);
    EXPECT_TRUE(SameRamp(otherLoaded.back(), platform::IdentityRamp()));
}

TEST_F(ColourEngine, IntelligentModeUsesTheScheduleWhateverTheStrength) {
    SaveConfigValue("Intelligence", 1);
    RefreshStoredState(app_);  // as the resynchronisation takes it
    app_.intelligentMode = true;
    app_.strength = 77;
    SetTime(12, 30);
    ApplyStrength(ctx_);
    ASSERT_EQ(loaded_.size(), 1u);
    // At 12:30 the schedule gives 21, so strength 77 is ignored; 21 is also what gets stored as
    // "pos".
    EXPECT_TRUE(SameRamp(loaded_[0], ActiveTableRamp(app_, 21)));
    EXPECT_EQ(LoadConfigValue("pos", -1), 21);
}

TEST_F(ColourEngine, IntelligentFlagWithoutStoredValueStaysManual) {
    // Only the in-memory flag is set and nothing is read back from the settings, so the manual
    // strength 30 is used.
    app_.intelligentMode = true;  // "Intelligence" is not stored as 1
    app_.strength = 30;
    ApplyStrength(ctx_);
    ASSERT_EQ(loaded_.size(), 1u);
    EXPECT_TRUE(SameRamp(loaded_[0], ActiveTableRamp(app_, 30)));
}

TEST_F(ColourEngine, SleepAidDimsGreenAtNight) {
    SaveConfigValue("sleephelper", 1);
    RefreshStoredState(app_);  // as the resynchronisation takes it
    app_.strength = 100;
    SetTime(22, 0);
    ApplyStrength(ctx_);
    ASSERT_EQ(loaded_.size(), 1u);
    // Only green is scaled. Colour 1 at level 100 has green 49151, and 49151 × 0.9 (the 22:00
    // factor) truncates to 44235. Red and blue keep the table values from the KnownEntries cases.
    EXPECT_EQ(loaded_[0].green[255], 44235);
    EXPECT_EQ(loaded_[0].red[255], 58981);
    EXPECT_EQ(loaded_[0].blue[255], 32767);
    EXPECT_TRUE(app_.SleepDimActive());

    loaded_.clear();
    SetTime(14, 0);
    ApplyStrength(ctx_);
    ASSERT_EQ(loaded_.size(), 1u);
    EXPECT_TRUE(SameRamp(loaded_[0], ActiveTableRamp(app_, 100)));
    EXPECT_FALSE(app_.SleepDimActive());
}

TEST_F(ColourEngine, SleepAidAtEightPmCountsAsDimmingWithoutChange) {
    SaveConfigValue("sleephelper", 1);
    RefreshStoredState(app_);  // as the resynchronisation takes it
    app_.strength = 50;
    SetTime(20, 0);
    ApplyStrength(ctx_);
    ASSERT_EQ(loaded_.size(), 1u);
    // At 20:00 the factor is 1.0, so the ramp equals the plain table, yet dimming still counts as
    // active.
    EXPECT_TRUE(SameRamp(loaded_[0], ActiveTableRamp(app_, 50)));
    EXPECT_TRUE(app_.SleepDimActive());
}

TEST_F(ColourEngine, RampNotReadySavesPosButLoadsNothing) {
    // With rampReady false the value is still stored, so a later resynchronisation can pick it up,
    // but nothing reaches the display.
    app_.rampReady = false;
    app_.strength = 60;
    ApplyStrength(ctx_);
    EXPECT_TRUE(loaded_.empty());
    EXPECT_EQ(LoadConfigValue("pos", -1), 60);
}

TEST_F(ColourEngine, NegativeStrengthDoesNothing) {
    app_.strength = -3;
    ApplyStrength(ctx_);
    EXPECT_TRUE(loaded_.empty());
    // A negative strength neither loads a ramp nor stores "pos"; the default -1 proves the key was
    // never written.
    EXPECT_EQ(LoadConfigValue("pos", -1), -1);
}

TEST_F(ColourEngine, StoredValuesOutOfRangeNeverIndexPastATable) {
    app_.strength = 150;
    app_.colour = 9;
    ApplyStrength(ctx_);
    ASSERT_EQ(loaded_.size(), 1u);
    // Strength 150 is clamped to 100, and colour 9 does not disturb the active table, which is
    // still colour 1's from the fixture.
    EXPECT_TRUE(SameRamp(loaded_[0], ActiveTableRamp(app_, 100)));
    loaded_.clear();
    SaveConfigValue("sleephelper", 1);
    RefreshStoredState(app_);  // as the resynchronisation takes it
    SetTime(22, 0);
    ApplyStrengthStep(ctx_);
    ASSERT_EQ(loaded_.size(), 1u);
    // The static_cast repeats the truncation the engine applies when it scales green by 0.9.
    EXPECT_EQ(loaded_[0].green[255], static_cast<uint16_t>(ColourTableRamp(app_, 1, 100).green[255] * 0.9));
}

TEST_F(ColourEngine, StepIgnoresRampReadyAndDoesNothingAtZero) {
    app_.strength = 0;
    // Strength 0 loads nothing from a step, while rampReady is still true.
    ApplyStrengthStep(ctx_);
    EXPECT_TRUE(loaded_.empty());
    app_.rampReady = false;
    app_.strength = 12;
    // The step loads even though rampReady is false, unlike ApplyStrength.
    ApplyStrengthStep(ctx_);
    ASSERT_EQ(loaded_.size(), 1u);
    EXPECT_TRUE(SameRamp(loaded_[0], ActiveTableRamp(app_, 12)));
    EXPECT_EQ(LoadConfigValue("pos", -1), -1);  // a step never stores "pos"
}

TEST_F(ColourEngine, SelectColourSwitchesTheActiveTableAndStoresIt) {
    SelectColour(app_, 3);
    // After the switch, the active table at any level matches colour 3's table.
    EXPECT_TRUE(SameRamp(ActiveTableRamp(app_, 70), ColourTableRamp(app_, 3, 70)));
    EXPECT_EQ(app_.colour, 3);
    EXPECT_EQ(app_.userColour, 3);
    EXPECT_EQ(LoadConfigValue("hycolor", -1), 3);
}

TEST_F(ColourEngine, SetSleepAidStoresAndBlocksLoadsUntilResync) {
    SetSleepAid(app_, true);
    // Turning the aid on marks the ramp not ready, so ApplyStrength stores but loads nothing until
    // a resynchronisation sets rampReady again.
    EXPECT_FALSE(app_.rampReady);
    EXPECT_TRUE(app_.SleepDimActive());
    EXPECT_EQ(LoadConfigValue("sleephelper", -1), 1);
    SetSleepAid(app_, false);
    EXPECT_EQ(LoadConfigValue("sleephelper", -1), 0);
    EXPECT_FALSE(app_.SleepDimActive());
}

TEST_F(ColourEngine, ResetLoadsIdentity) {
    ResetDisplayRamp(ctx_);
    ASSERT_EQ(loaded_.size(), 1u);
    EXPECT_TRUE(SameRamp(loaded_[0], platform::IdentityRamp()));
}
