/*
 * Tests ExercisePlayer, which plays five numbered recordings one after another through an
 * IExerciseAudio. After each step it hands an ExerciseView to a callback, and after the fifth
 * recording it reports a rest credit through a second callback. ScriptedAudio lets each test set
 * the playback position and the stopped state by hand and counts every call. The fixture records
 * all views and credits, and it maps section n to the path "/tmp/ybjc-n.mp3". Each ExerciseTick
 * reads the position and stopped state to update the countdown and animation or to move to the
 * next section.
 */
#include "app/ExercisePlayer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An audio device the test moves by hand.
class ScriptedAudio : public IExerciseAudio {
public:
    // Every open resets the position to 0 and clears stopped, so each new recording starts from
    // its beginning. failOpen makes Open report failure and leaves the device closed.
    bool Open(const std::string& path) override {
        ++opens;
        lastPath = path;
        open = !failOpen;
        position = 0;
        stopped = false;
        return open;
    }
    void Play() override { ++plays; }
    void Pause() override { ++pauses; }
    void Resume() override { ++resumes; }
    void Close() override {
        ++closes;
        open = false;
    }
    int64_t PositionMs() override { return position; }
    bool IsStopped() override { return stopped; }

    bool open = false, stopped = false, failOpen = false;
    int64_t position = 0;
    int opens = 0, plays = 0, pauses = 0, resumes = 0, closes = 0;
    std::string lastPath;
};

class Player : public ::testing::Test {
protected:
    Player()
        : player_(
              audio_, [this](const ExerciseView& v) { views_.push_back(v); },
              [this](double s) {
                  credits_.push_back(s);
                  // This records how many views existed when the credit arrived, so a test can
                  // check what was presented after it.
                  viewsAtCredit_ = views_.size();
              },
              [](int n) { return "/tmp/ybjc-" + std::to_string(n) + ".mp3"; }) {}

    // The one record the last step presented.
    const ExerciseView& Presented() {
        // With no view this fails the test and adds a default view, so the returned reference is
        // never taken from an empty vector.
        EXPECT_FALSE(views_.empty());
        if (views_.empty()) views_.emplace_back();
        return views_.back();
    }

    ScriptedAudio audio_;
    std::vector<ExerciseView> views_;
    std::vector<double> credits_;
    size_t viewsAtCredit_ = 0;
    // This is declared last because members are built in declaration order. The player is given
    // audio_ and lambdas that write views_ and credits_, so those must exist before it.
    ExercisePlayer player_;
};

}  // namespace

TEST_F(Player, StartShowsThePlayerPagePlayingAndTicking) {
    player_.Start();
    ASSERT_EQ(views_.size(), 1u);
    const ExerciseView& v = views_[0];
    EXPECT_EQ(v.page, ExercisePage::Player);
    EXPECT_EQ(v.ticking, true);
    EXPECT_EQ(v.paused, false);
    // Start leaves the texts, countdown and animation fields empty; the first tick fills them.
    EXPECT_FALSE(v.texts || v.countdown || v.animation || v.animationRuns);
    EXPECT_EQ(audio_.lastPath, "/tmp/ybjc-1.mp3");
    EXPECT_EQ(audio_.plays, 1);
}

TEST_F(Player, CountdownAndAnimationFollowThePosition) {
    player_.Start();
    struct Case {
        int64_t position;
        const char* countdown;
        bool animationChanges;  // false: the animation is left alone
        bool opening;
    } cases[] = {{0, "40", true, true},
                 {999, "39", true, true},
                 {4000, "36", false, false},
                 {4001, "35", true, false},
                 {40500, "00", true, false}};
    for (const Case& c : cases) {
        audio_.position = c.position;
        player_.ExerciseTick();
        const ExerciseView& v = Presented();
        EXPECT_EQ(v.countdown, std::string(c.countdown)) << c.position;
        ASSERT_EQ(v.animation.has_value(), c.animationChanges) << c.position;
        if (c.animationChanges) {
            EXPECT_EQ(v.animation->section, 1) << c.position;
            EXPECT_EQ(v.animation->opening, c.opening) << c.position;
        }
        ASSERT_TRUE(v.texts);
        EXPECT_EQ(v.texts->section, 1);
        EXPECT_EQ(v.texts->title, "第一节:按揉太阳穴");
        EXPECT_EQ(v.texts->instruction, "食指请按太阳穴，其余四指微握拳，力道适中揉一圈，醒脑醒眼好处多");
        // A tick within a section neither touches the clock, the button nor the page.
        EXPECT_FALSE(v.ticking || v.paused || v.page || v.animationRuns) << c.position;
    }
}

TEST_F(Player, PauseFreezesAndResumeRestarts) {
    player_.Start();
    player_.TogglePause();
    EXPECT_TRUE(player_.Paused());
    EXPECT_EQ(audio_.pauses, 1);
    EXPECT_EQ(Presented().paused, true);
    EXPECT_EQ(Presented().animationRuns, false);
    player_.TogglePause();
    EXPECT_FALSE(player_.Paused());
    EXPECT_EQ(audio_.resumes, 1);
    EXPECT_EQ(Presented().paused, false);
    EXPECT_EQ(Presented().animationRuns, true);
    // Pausing and resuming only change the paused flag and the animation; the clock and the page
    // stay as they were.
    EXPECT_FALSE(Presented().ticking || Presented().page);
}

TEST_F(Player, FiveSectionsThenTheEndPageAndRestCredit) {
    player_.Start();
    for (int section = 1; section <= 5; ++section) {
        EXPECT_EQ(player_.Section(), section);
        // A tick in the middle of a section first, then a stopped device past 40 s, which moves
        // playback on.
        audio_.position = 20000;
        player_.ExerciseTick();
        audio_.position = 40600;
        audio_.stopped = true;
        player_.ExerciseTick();
        // The tick that moves on still shows the texts of the section that ended.
        const ExerciseView& v = Presented();
        ASSERT_TRUE(v.texts);
        EXPECT_EQ(v.texts->section, section);
        EXPECT_EQ(v.texts->title, ExerciseSectionText(section).title);
        if (section < 5) {
            EXPECT_EQ(v.ticking, true) << section;
            EXPECT_EQ(v.paused, false) << section;
            ASSERT_TRUE(v.animation) << section;
            EXPECT_EQ(v.animation->section, section + 1);
            EXPECT_FALSE(v.page) << section;
        }
    }
    EXPECT_EQ(audio_.opens, 5);
    EXPECT_EQ(audio_.lastPath, "/tmp/ybjc-5.mp3");
    EXPECT_EQ(audio_.closes, 5);
    EXPECT_FALSE(player_.DeviceOpen());
    // Exactly one credit of 1800 is given, and only after all five sections, with each of the five
    // opened recordings closed again.
    EXPECT_EQ(credits_, std::vector<double>{1800});
    const ExerciseView& end = Presented();
    EXPECT_EQ(end.page, ExercisePage::End);
    EXPECT_EQ(end.ticking, false);
    EXPECT_EQ(end.animationRuns, false);
    EXPECT_FALSE(end.countdown || end.animation);
    // The end page comes after the credit, as the routine's last word.
    EXPECT_EQ(viewsAtCredit_, views_.size() - 1);
}

TEST_F(Player, RestartWhilePlayingClosesTheDeviceFirst) {
    player_.Start();
    audio_.stopped = true;
    player_.ExerciseTick();  // section 2 plays
    ASSERT_EQ(player_.Section(), 2);
    player_.Start();
    EXPECT_EQ(player_.Section(), 1);
    // Two closes: one from moving from section 1 to 2, one from the restart closing section 2
    // before section 1 opens again as the third open.
    EXPECT_EQ(audio_.closes, 2);
    EXPECT_EQ(audio_.opens, 3);
    EXPECT_EQ(audio_.lastPath, "/tmp/ybjc-1.mp3");
    EXPECT_TRUE(audio_.open);
}

TEST_F(Player, AbandoningStopsAtOnceWithoutCredit) {
    player_.Start();
    player_.Abandon();
    EXPECT_FALSE(player_.DeviceOpen());
    // Abandoning closes the device and stops the clock without paying any credit.
    EXPECT_EQ(Presented().ticking, false);
    EXPECT_TRUE(credits_.empty());
    const size_t shown = views_.size();
    player_.TogglePause();  // nothing open: nothing to pause, nothing to show
    EXPECT_EQ(audio_.pauses, 0);
    EXPECT_EQ(views_.size(), shown);
}

TEST_F(Player, ARecordingThatCannotOpenEndsItsSection) {
    audio_.failOpen = true;
    player_.Start();
    EXPECT_FALSE(player_.DeviceOpen());
    audio_.failOpen = false;
    // The failed open leaves section 1 with nothing open, so the next tick moves on to section 2,
    // whose open succeeds.
    player_.ExerciseTick();  // section 1 had nothing to play: section 2 starts
    EXPECT_EQ(player_.Section(), 2);
    player_.ExerciseTick();
    player_.ExerciseTick();
    // The new recording reports position 0 and not stopped, so further ticks stay in section 2.
    EXPECT_EQ(player_.Section(), 2);
    EXPECT_TRUE(player_.DeviceOpen());
}
