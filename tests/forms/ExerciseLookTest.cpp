// Exercise player records as the settings window shows them: which control
// gets what, and in which order.
#include "forms/ExerciseLook.h"
#include "tests/forms/LookCase.h"

#include <gtest/gtest.h>

namespace {

// Builds a record that carries only the pause state and, if given, whether the animation runs. The
// "pause" case passes false and expects "gif stop" before the button image. The "resume" case
// passes true and expects "gif play". With no animation value, no gif op is expected.
ExerciseView Playing(bool paused, std::optional<bool> animationRuns = std::nullopt) {
    ExerciseView v;
    v.paused = paused;
    v.animationRuns = animationRuns;
    return v;
}

// All Tick records share section 1's texts, so the cases differ only in countdown and animation.
// As the expected ops show, Animation{1, true} names GIF\1-2.gif and Animation{3, false} names
// GIF\3.gif.
ExerciseView Tick(const char* countdown, std::optional<ExerciseView::Animation> animation) {
    ExerciseView v;
    v.texts = ExerciseView::Texts{1, "第一节:按揉太阳穴", "instruction 1"};
    v.countdown = countdown;
    v.animation = animation;
    return v;
}

using Case = LookCase<ExerciseView>;

}  // namespace

// ticking true is expected to restart timer1001 at 100 and set the pause image on the start
// button. ticking false kills the timer. A page switch, when present, is the last op.
TEST(ExerciseLook, EachRecordWritesItsControlsAndThePageComesLast) {
    ExerciseView start = Playing(false);
    start.page = ExercisePage::Player;
    start.ticking = true;
    ExerciseView next = Tick("00", ExerciseView::Animation{2, true});
    next.ticking = true;
    next.paused = false;
    // With the countdown reset, no text_yb_time op is expected. animationRuns false gives "gif
    // stop" even though no animation is named.
    ExerciseView end = Tick("00", std::nullopt);
    end.countdown.reset();
    end.ticking = false;
    end.animationRuns = false;
    end.page = ExercisePage::End;
    // Only ticking is set here, so the timer kill is the single expected op.
    ExerciseView abandoned;
    abandoned.ticking = false;

    const Case cases[] = {
        {"start",
         start,
         {"Settings timer1001 restart 100", "Settings btn_startyanbaojiancao1 bkimage yanbaojiancao\\ybjczt.png",
          "Settings LeftTab page 4"}},
        {"pause",
         Playing(true, false),
         {"Settings gif_tavolen gif stop", "Settings btn_startyanbaojiancao1 bkimage yanbaojiancao\\ybjcks.png"}},
        {"resume",
         Playing(false, true),
         {"Settings gif_tavolen gif play", "Settings btn_startyanbaojiancao1 bkimage yanbaojiancao\\ybjczt.png"}},
        {"the opening of section 1",
         Tick("39", ExerciseView::Animation{1, true}),
         {"Settings text_yb_xiaojie text 第一节:按揉太阳穴", "Settings text_yb_xiaojie_sm text instruction 1",
          "Settings text_yb_time text 39", "Settings gif_tavolen gif yanbaojiancao\\GIF\\1-2.gif"}},
        {"the movement of section 3",
         Tick("35", ExerciseView::Animation{3, false}),
         {"Settings text_yb_xiaojie text 第一节:按揉太阳穴", "Settings text_yb_xiaojie_sm text instruction 1",
          "Settings text_yb_time text 35", "Settings gif_tavolen gif yanbaojiancao\\GIF\\3.gif"}},
        {"the animation left alone",
         Tick("36", std::nullopt),
         {"Settings text_yb_xiaojie text 第一节:按揉太阳穴", "Settings text_yb_xiaojie_sm text instruction 1",
          "Settings text_yb_time text 36"}},
        {"the next section",
         next,
         {"Settings text_yb_xiaojie text 第一节:按揉太阳穴", "Settings text_yb_xiaojie_sm text instruction 1",
          "Settings timer1001 restart 100", "Settings btn_startyanbaojiancao1 bkimage yanbaojiancao\\ybjczt.png", "Settings text_yb_time text 00",
          "Settings gif_tavolen gif yanbaojiancao\\GIF\\2-2.gif"}},
        {"the end",
         end,
         {"Settings text_yb_xiaojie text 第一节:按揉太阳穴", "Settings text_yb_xiaojie_sm text instruction 1",
          "Settings timer1001 kill", "Settings gif_tavolen gif stop",
          "Settings LeftTab page 5"}},
        {"abandoned", abandoned, {"Settings timer1001 kill"}},
        {"nothing", ExerciseView(), {}},
    };
    // Shown runs ShowExercise against a fresh recording surface, so order matters in the
    // comparison; c.what names the failing case.
    for (const Case& c : cases) EXPECT_EQ(Shown(c.record, ShowExercise), c.ops) << c.what;
}
