#include "app/AppState.h"
#include "app/CoreContext.h"
#include "app/ExercisePlayer.h"
#include "tests/app/RecordingSurface.h"

#include <gtest/gtest.h>

namespace {

// An audio device the test moves by hand.
class ScriptedAudio : public IExerciseAudio {
public:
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
    Player() : player_(ctx_, audio_, [this](double s) { credits_.push_back(s); }, [](int n) {
                   return "/tmp/ybjc-" + std::to_string(n) + ".mp3";
               }) {}
    ScriptedAudio audio_;
    RecordingSurface surface_;
    AppState app_;
    CoreContext ctx_{app_, CoreServices{{}, {}, &surface_}};
    std::vector<double> credits_;
    ExercisePlayer player_;
};

}  // namespace

TEST_F(Player, CountdownAndAnimationFollowThePosition) {
    player_.Start();
    EXPECT_TRUE(surface_.Has("Settings LeftTab page 4"));
    EXPECT_TRUE(surface_.Has("Settings timer1001 restart 100"));
    EXPECT_EQ(audio_.lastPath, "/tmp/ybjc-1.mp3");
    struct Case {
        int64_t position;
        const char* countdown;
        const char* gif;  // nullptr: the animation is left alone
    } cases[] = {{0, "40", "yanbaojiancao\\GIF\\1-2.gif"},
                 {999, "39", "yanbaojiancao\\GIF\\1-2.gif"},
                 {4000, "36", nullptr},
                 {4001, "35", "yanbaojiancao\\GIF\\1.gif"},
                 {40500, "00", "yanbaojiancao\\GIF\\1.gif"}};
    for (const Case& c : cases) {
        surface_.Clear();
        audio_.position = c.position;
        player_.ExerciseTick();
        EXPECT_TRUE(surface_.Has(std::string("Settings text_yb_time text ") + c.countdown)) << c.position;
        auto gif = surface_.Matching("Settings gif_tavolen gif ");
        if (c.gif) {
            EXPECT_EQ(gif, std::vector<std::string>{std::string("Settings gif_tavolen gif ") + c.gif}) << c.position;
        } else {
            EXPECT_TRUE(gif.empty()) << c.position;
        }
        EXPECT_TRUE(surface_.Has("Settings text_yb_xiaojie text 第一节:按揉太阳穴"));
    }
}

TEST_F(Player, PauseFreezesAndResumeRestarts) {
    player_.Start();
    player_.TogglePause();
    EXPECT_TRUE(player_.Paused());
    EXPECT_EQ(audio_.pauses, 1);
    EXPECT_TRUE(surface_.Has("Settings btn_startyanbaojiancao1 bkimage yanbaojiancao\\ybjcks.png"));
    EXPECT_TRUE(surface_.Has("Settings gif_tavolen gif stop"));
    surface_.Clear();
    player_.TogglePause();
    EXPECT_FALSE(player_.Paused());
    EXPECT_EQ(audio_.resumes, 1);
    EXPECT_EQ(surface_.Ops(), (std::vector<std::string>{
                                  "Settings gif_tavolen gif play",
                                  "Settings btn_startyanbaojiancao1 bkimage yanbaojiancao\\ybjczt.png"}));
}

TEST_F(Player, FiveSectionsThenTheEndPageAndRestCredit) {
    player_.Start();
    for (int section = 1; section <= 5; ++section) {
        EXPECT_EQ(player_.Section(), section);
        audio_.position = 20000;
        player_.ExerciseTick();
        audio_.position = 40600;
        audio_.stopped = true;
        player_.ExerciseTick();
    }
    EXPECT_EQ(audio_.opens, 5);
    EXPECT_EQ(audio_.lastPath, "/tmp/ybjc-5.mp3");
    EXPECT_EQ(audio_.closes, 5);
    EXPECT_FALSE(player_.DeviceOpen());
    EXPECT_EQ(credits_, std::vector<double>{1800});
    EXPECT_TRUE(surface_.Has("Settings LeftTab page 5"));
    EXPECT_EQ(surface_.Ops().back(), "Settings LeftTab page 5");
}

TEST_F(Player, RestartWhilePlayingClosesTheDeviceFirst) {
    player_.Start();
    audio_.stopped = true;
    player_.ExerciseTick();  // section 2 plays
    ASSERT_EQ(player_.Section(), 2);
    player_.Start();
    EXPECT_EQ(player_.Section(), 1);
    EXPECT_EQ(audio_.closes, 2);
    EXPECT_EQ(audio_.opens, 3);
    EXPECT_EQ(audio_.lastPath, "/tmp/ybjc-1.mp3");
    EXPECT_TRUE(audio_.open);
}

TEST_F(Player, AbandoningStopsAtOnceWithoutCredit) {
    player_.Start();
    player_.Abandon();
    EXPECT_FALSE(player_.DeviceOpen());
    EXPECT_TRUE(surface_.Has("Settings timer1001 kill"));
    EXPECT_TRUE(credits_.empty());
    player_.TogglePause();  // nothing open: nothing to pause
    EXPECT_EQ(audio_.pauses, 0);
}

TEST_F(Player, ARecordingThatCannotOpenEndsItsSection) {
    audio_.failOpen = true;
    player_.Start();
    EXPECT_FALSE(player_.DeviceOpen());
    audio_.failOpen = false;
    player_.ExerciseTick();  // section 1 had nothing to play: section 2 starts
    EXPECT_EQ(player_.Section(), 2);
    player_.ExerciseTick();
    player_.ExerciseTick();
    EXPECT_EQ(player_.Section(), 2);
    EXPECT_TRUE(player_.DeviceOpen());
}
