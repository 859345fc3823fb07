#include "forms/PiLaoForm.h"

#include "app/CoreContext.h"
#include "online/EventNames.h"
#include "platform/NativeWindow.h"
#include "platform/WindowSystem.h"
#include "uilib/core/ControlUI.h"

using UiLib::CUiString;

PiLaoForm::PiLaoForm(const CoreContext& ctx, std::function<void()> openExercise, const char16_t* skinFile)
    : OrvexForm(skinFile), ctx_(ctx), openExercise_(std::move(openExercise)) {}


void PiLaoForm::InitWindow() { exercise_ = m_pm.FindControl(u"btn_ybjc"); }

void PiLaoForm::ShowFatigueReminder() {
    platform::NativeWindow* w = GetHWND();
    platform::WindowSystem* ws = GetWindowSystem();
    if (!w || !ws) return;
    const platform::Size screen = ws->ScreenSize();
    w->SetWindowPos(platform::HWND_TOPMOST, screen.cx - 250, screen.cy - 340, 0, 0, platform::SWP_NOSIZE);
    ShowWindow(true, true);
}

void PiLaoForm::Notify(UiLib::TNotifyMsg& msg) {
    if (msg.sType == u"click" && msg.pSender) {
        const CUiString name = msg.pSender->GetName();
        if (name == u"btn_ybjc") {
            if (openExercise_) openExercise_();
            ShowWindow(false, false);
            ctx_.SendEvent(kEventRemindExercise);
        } else if (name == u"btn_ybjcc") {
            ShowWindow(false, false);
        }
    }
    WindowImplBase::Notify(msg);
}

platform::LRESULT PiLaoForm::OnNcHitTest(uint32_t, platform::WPARAM, platform::LPARAM lParam, bool& handled) {
    handled = true;
    return HitTestWithClasses(lParam, {u"ButtonUI", u"OptionUI", u"SliderUI", u"EditUI", u"RichEditUI"});
}
