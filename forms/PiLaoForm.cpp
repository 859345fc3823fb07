/*
 * Places and shows the fatigue popup and handles its two buttons. The exercise button runs the
 * openExercise callback, hides the popup and sends the exercise-reminder event; the close button
 * only hides it. Hit tests are answered here with handled set, passing the control classes that
 * keep their clicks.
 */
#include "forms/PiLaoForm.h"

#include "app/CoreContext.h"
#include "online/EventNames.h"
#include "platform/NativeWindow.h"
#include "platform/WindowSystem.h"
#include "uilib/core/ControlUI.h"

PiLaoForm::PiLaoForm(const CoreContext& ctx, std::function<void()> openExercise, const char16_t* skinFile)
    : OrvexForm(skinFile), ctx_(ctx), openExercise_(std::move(openExercise)) {}

void PiLaoForm::ShowFatigueReminder() {
    platform::NativeWindow* w = GetHWND();
    platform::WindowSystem* ws = GetWindowSystem();
    if (!w || !ws) return;
    const platform::Size screen = ws->ScreenSize();
    // Only the position changes, since SWP_NOSIZE keeps the size the skin gave the window.
    w->SetWindowPos(platform::HWND_TOPMOST, screen.cx - 250, screen.cy - 340, 0, 0, platform::SWP_NOSIZE);
    ShowWindow(true, true);
}

const UiLib::TNotifyTable* PiLaoForm::GetThisMessageMap() {
    static const UiLib::TNotifyTableEntry entries[] = {
        UiLib::NotifyEntry<PiLaoForm>(u"click", u"btn_ybjc", &PiLaoForm::OnExerciseButton),
        UiLib::NotifyEntry<PiLaoForm>(u"click", u"btn_ybjcc", &PiLaoForm::OnCloseButton),
        UiLib::NotifyEnd(),
    };
    // The table names WindowImplBase's map as its base.
    static const UiLib::TNotifyTable table{&WindowImplBase::GetThisMessageMap, entries};
    return &table;
}

// An empty callback is skipped, but the popup is still hidden and the event still sent.
void PiLaoForm::OnExerciseButton(UiLib::TNotifyMsg&) {
    if (openExercise_) openExercise_();
    ShowWindow(false, false);
    ctx_.SendEvent(kEventRemindExercise);
}

void PiLaoForm::OnCloseButton(UiLib::TNotifyMsg&) { ShowWindow(false, false); }

platform::LRESULT PiLaoForm::OnNcHitTest(uint32_t, platform::WPARAM, platform::LPARAM lParam, bool& handled) {
    handled = true;
    return HitTestWithClasses(lParam, {u"ButtonUI", u"OptionUI", u"SliderUI", u"EditUI", u"RichEditUI"});
}
