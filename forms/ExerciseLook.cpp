/*
 * Turns an ExerciseView into writes on the settings window's controls. Each optional field that is
 * set causes its one write, and an unset field leaves its control as it was. The tab page change
 * is made last.
 */
#include "forms/ExerciseLook.h"

#include "app/ExercisePlayer.h"

namespace {

// Names of the settings skin's controls and images that this file writes.
constexpr const char* kTab = "LeftTab";
constexpr const char* kPlayButton = "btn_startyanbaojiancao1";
constexpr const char* kGif = "gif_tavolen";
constexpr const char* kPauseSymbol = "yanbaojiancao\\ybjczt.png";
constexpr const char* kPlaySymbol = "yanbaojiancao\\ybjcks.png";

// Pages of the settings window's tab layout, by ExercisePage.
constexpr int kPages[] = {4, 5};

// The GIF path comes from the section number and the opening flag: section 3 with opening set
// gives yanbaojiancao\GIF\3-2.gif, and section 3 without it gives 3.gif.
std::string AnimationImage(const ExerciseView::Animation& a) {
    return "yanbaojiancao\\GIF\\" + std::to_string(a.section) + (a.opening ? "-2.gif" : ".gif");
}

}  // namespace

void ShowExercise(const ExerciseView& v, IControlSurface& s) {
    constexpr UiWindow w = UiWindow::Settings;
    if (v.texts) {
        s.SetText(w, "text_yb_xiaojie", v.texts->title);
        s.SetText(w, "text_yb_xiaojie_sm", v.texts->instruction);
    }
    if (v.ticking) {
        if (*v.ticking)
            s.RestartTimer(w, kExerciseTimer, ExercisePlayer::kTickMs);
        else
            s.KillTimer(w, kExerciseTimer);
    }
    if (v.animationRuns) {
        if (*v.animationRuns)
            s.PlayGif(w, kGif);
        else
            s.StopGif(w, kGif);
    }
    // A paused player shows the play symbol on the button, and a running one shows the pause
    // symbol.
    if (v.paused) s.SetBkImage(w, kPlayButton, *v.paused ? kPlaySymbol : kPauseSymbol);
    if (v.countdown) s.SetText(w, "text_yb_time", *v.countdown);
    if (v.animation) s.SetGifImage(w, kGif, AnimationImage(*v.animation));
    // The page slides in once its controls show the record.
    if (v.page) s.AnimateSelectItem(w, kTab, kPages[static_cast<int>(*v.page)]);
}
