#include "forms/SettingForm.h"

#include "app/AppState.h"
#include "app/CoreContext.h"
#include "app/Clock.h"
#include "app/ColourEngine.h"
#include "app/ModeController.h"
#include "online/EventNames.h"
#include "online/Reports.h"
#include "online/TipsFeed.h"
#include "platform/NativeWindow.h"
#include "platform/WindowSystem.h"
#include "uilib/controls/OptionUI.h"
#include "uilib/controls/SliderUI.h"
#include "uilib/core/AnimationTabLayoutUI.h"

using UiLib::CUiString;

namespace {

constexpr int kExitCommand = 40001;

UiLib::COptionUI* AsOption(UiLib::CControlUI* c) {
    return c ? static_cast<UiLib::COptionUI*>(c->GetInterface(u"Option")) : nullptr;
}

}  // namespace

SettingForm::SettingForm(const CoreContext& ctx, IExerciseAudio& audio, Hooks hooks, const char16_t* skinFile)
    : OrvexForm(skinFile), ctx_(ctx), hooks_(std::move(hooks)), player_(ctx, audio, [this](double s) {
          if (hooks_.creditRest) hooks_.creditRest(s);
      }) {}


UiLib::CControlUI* SettingForm::Control(const char16_t* name) const {
    return const_cast<SettingForm*>(this)->m_pm.FindControl(name);
}

void SettingForm::InitWindow() {
    // The statistics check box shows the stored switch; the skin has it on.
    if (auto* o = AsOption(Control(u"chk_reports"))) o->Selected(ctx_.services.reports && ctx_.services.reports->SwitchedOn());
}

UiLib::CAnimationTabLayoutUI* SettingForm::Pages() const {
    auto* tab = Control(u"LeftTab");
    return tab ? static_cast<UiLib::CAnimationTabLayoutUI*>(tab->GetInterface(u"AnimationTabLayout")) : nullptr;
}

void SettingForm::SelectPage(int page) {
    if (auto* t = Pages()) t->AnimateSelectItem(page);
    if (page == kHealthPage && hooks_.healthPageShown) hooks_.healthPageShown();
}

bool SettingForm::HealthPageShown() const {
    const auto* t = Pages();
    return t && t->GetCurSel() == kHealthPage && GetHWND() && GetHWND()->IsVisible();
}

void SettingForm::StopExercise() { player_.Abandon(); }

void SettingForm::SelectColourOption(int colour) {
    auto* text = Control(u"txt_yanse");
    if (ctx_.app.SleepDimActive()) {
        if (text) text->SetText(CUiString::FromUtf8(NightColoursText()).GetData());
        return;
    }
    if (text) text->SetText(CUiString::FromUtf8(ColourDescription(colour)).GetData());
    SelectColour(ctx_.app, colour);
    ctx_.SendEvent(ColourEventName(colour));
}

void SettingForm::Notify(UiLib::TNotifyMsg& msg) {
    bool passOn = true;
    const CUiString name = msg.pSender ? msg.pSender->GetName() : CUiString();
    if (msg.sType == u"click") {
        if (name == u"btnExit") {
            ShowWindow(false, false);
        } else if (name == u"btn_clk_to1" || name == u"btn_clk_to2") {
            if (hooks_.openAddress) hooks_.openAddress(kContactAddress);
        } else if (name == u"btn_clk_to3") {
            if (hooks_.openAddress) hooks_.openAddress(kWebSite);
        } else if (name == u"btnSetting") {
            player_.PauseExerciseAudio();
            if (hooks_.showBubble) hooks_.showBubble();
        } else if (name == u"optHuyan") {
            StopExercise();
            SelectPage(0);
            ctx_.SendEvent(kEventMainProtect);
        } else if (name == u"optJiankang") {
            StopExercise();
            SelectPage(1);
            PickTip(TickCountMs(), [this](const std::u16string& tip) {
                if (auto* text = Control(u"HuYantieshi")) text->SetText(tip.c_str());
            });
            StartTipsFetch();
            ctx_.SendEvent(kEventMainHealth);
        } else if (name == u"optGuanYu") {
            StopExercise();
            SelectPage(2);
            ctx_.SendEvent(kEventMainAbout);
        } else if (name == u"btn_showyanbaojiancao1") {
            StopExercise();
            SelectPage(3);
            if (auto* o = AsOption(Control(u"optJiankang"))) o->Selected(false);
            ctx_.SendEvent(kEventHealthExercise);
        } else if (name == u"btn_quityanbaojiancao") {
            SelectPage(1);
            if (auto* o = AsOption(Control(u"optJiankang"))) o->Selected(true);
        } else if (name == u"btn_resetyanbaojiancao") {
            SelectPage(3);
        } else if (name == u"btn_startyanbaojiancao") {
            player_.Start();
            ctx_.SendEvent(kEventHealthStartExercise);
        } else if (name == u"btn_startyanbaojiancao1") {
            player_.TogglePause();
        } else if (name == u"btn_mode" || name == u"txt_mode") {
            // Resuming from pause is not passed on to the notify pump.
            if (CycleProtectionMode(ctx_.app)) passOn = false;
        } else {
            for (int c = 1; c <= 5; ++c)
                if (name == CUiString::Format("opt_yanse%d", c)) SelectColourOption(c);
        }
    } else if (msg.sType == u"valuechanged" && name == u"slider1") {
        if (auto* s = static_cast<UiLib::CSliderUI*>(msg.pSender->GetInterface(u"Slider"))) StrengthChosen(s->GetValue());
    } else if (msg.sType == u"selectchanged" && name == u"chk_zhumian") {
        auto* o = AsOption(msg.pSender);
        const bool on = o && o->IsSelected();
        SetSleepAid(ctx_.app, on);
        ctx_.SendEvent(on ? kEventProtectNightTrue : kEventProtectNightFalse);
    } else if (msg.sType == u"selectchanged" && name == u"chk_reports") {
        auto* o = AsOption(msg.pSender);
        if (ctx_.services.reports) ctx_.services.reports->Switch(o && o->IsSelected());
    }
    if (passOn) WindowImplBase::Notify(msg);
}

void SettingForm::ToggleFromTray() {
    platform::NativeWindow* w = GetHWND();
    if (!w) return;
    if (w->IsVisible()) {
        ShowWindow(false, false);
        return;
    }
    ShowWindow(true, true);
    SelectPage(0);
    if (auto* o = AsOption(Control(u"optHuyan"))) o->Selected(true);
    if (auto* ws = GetWindowSystem()) ws->SetForegroundWindow(w->Id());
}

void SettingForm::ShowExerciseIntroduction() {
    ShowWindow(true, true);
    SelectPage(3);
    for (const char16_t* n : {u"optHuyan", u"optJiankang", u"optGuanYu"})
        if (auto* o = AsOption(Control(n))) o->Selected(false);
}

platform::LRESULT SettingForm::OnNcHitTest(uint32_t, platform::WPARAM, platform::LPARAM lParam, bool& handled) {
    handled = true;
    return HitTestWithClasses(lParam, {u"ButtonUI", u"OptionUI", u"SliderUI", u"EditUI", u"CHECKBOXUI", u"RichEditUI"});
}

platform::LRESULT SettingForm::OnLButtonDown(uint32_t, platform::WPARAM, platform::LPARAM lParam, bool& handled) {
    handled = false;
    UiLib::CControlUI* c = m_pm.FindControl(UiLib::POINT{platform::GetXLParam(lParam), platform::GetYLParam(lParam)});
    if (c && c->GetName() == u"slider1") {
        AppState& app = ctx_.app;
        app.intelligentMode = false;
        app.protectionPaused = false;
        app.modeApplied = false;
        app.sliderDragging = 1;
    }
    return 0;
}

UiLib::CSliderUI* SettingForm::StrengthSlider() {
    auto* slider = Control(u"slider1");
    return slider ? static_cast<UiLib::CSliderUI*>(slider->GetInterface(u"Slider")) : nullptr;
}

void SettingForm::Present(const Presentation& p) {
    if (hooks_.present) hooks_.present(p);
}

void SettingForm::PresentStrengthBadge(int strength) {
    Presentation p;
    p.strengthBadge = StrengthText(strength);
    Present(p);
}

// The strength follows the thumb while it is dragged: at 0 protection pauses.
void SettingForm::FollowSlider(int value) {
    AppState& app = ctx_.app;
    app.strength = value;
    app.intelligentMode = false;
    if (app.strength < 1) {
        app.protectionPaused = true;
        Presentation paused;
        paused.buttons = ProtectionLook::Paused;
        Present(paused);
        RequestModePresentation(ctx_.app);
    } else {
        app.protectionPaused = false;
        PresentStrengthBadge(app.strength);
        ApplyStrength(ctx_);
        RequestModePresentation(ctx_.app);
    }
}

// The slider's value chosen: manual mode at it, presented by the controller.
void SettingForm::StrengthChosen(int value) {
    AppState& app = ctx_.app;
    app.strength = value;
    PresentStrengthBadge(app.strength);
    ApplyStrength(ctx_);
    app.intelligentMode = false;
    app.protectionPaused = false;
    RequestModePresentation(ctx_.app);
}

void SettingForm::ChooseStrength(int value) {
    AppState& app = ctx_.app;
    auto* s = StrengthSlider();
    if (s) s->SetValue(value);
    // A drag to `value` and its release: the same flags, looks and report.
    app.intelligentMode = false;
    app.protectionPaused = false;
    app.modeApplied = false;
    FollowSlider(value);
    ctx_.SendEvent(app.protectionPaused ? kEventProtectFilterStop : kEventProtectFilterFree);
    StrengthChosen(value);
}

bool SettingForm::ChooseColour(int colour) {
    if (colour < 1 || colour > 5) return false;
    if (ctx_.app.SleepDimActive()) {
        SelectColourOption(colour);  // says why the colour cannot change
        return false;
    }
    if (auto* o = AsOption(Control(CUiString::Format("opt_yanse%d", colour).GetData()))) o->Selected(true);
    SelectColourOption(colour);
    return true;
}

void SettingForm::BringUp() {
    if (auto* ws = GetWindowSystem())
        if (GetHWND()) ws->SetForegroundWindow(GetHWND()->Id());
    if (GetHWND()) ShowWindow(true, true);
    if (HealthPageShown() && hooks_.healthPageShown) hooks_.healthPageShown();
}

platform::LRESULT SettingForm::OnMouseMove(uint32_t, platform::WPARAM, platform::LPARAM, bool& handled) {
    handled = false;
    if (ctx_.app.sliderDragging != 1) return 0;
    // The slider has not seen this move yet: its value is the one of the move before.
    if (auto* s = StrengthSlider()) FollowSlider(s->GetValue());
    return 0;
}

platform::LRESULT SettingForm::OnLButtonUp(uint32_t, platform::WPARAM, platform::LPARAM lParam, bool& handled) {
    handled = false;
    AppState& app = ctx_.app;
    if (app.sliderDragging != 1) return 0;
    app.sliderDragging = 0;
    // Merged moves of a quick flick may never have shown the window the end
    // value: the release is judged by where the thumb lands.
    if (auto* s = StrengthSlider()) {
        const int landed = s->ValueFromPoint(UiLib::POINT{platform::GetXLParam(lParam), platform::GetYLParam(lParam)});
        if (landed != app.strength || (landed < 1) != app.protectionPaused) FollowSlider(landed);
    }
    if (!app.intelligentMode) ctx_.SendEvent(app.protectionPaused ? kEventProtectFilterStop : kEventProtectFilterFree);
    return 0;
}

platform::LRESULT SettingForm::HandleCustomMessage(uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam,
                                                   bool& handled) {
    handled = false;
    if (msg == platform::WM_TIMER && wParam == ExercisePlayer::kTimer) {
        player_.ExerciseTick();
    } else if (msg == platform::WM_COMMAND && platform::LoWord(wParam) == kExitCommand) {
        if (hooks_.exit) hooks_.exit();
    } else if (msg == platform::WM_SECOND_INSTANCE) {
        BringUp();
    }
    (void)lParam;
    return 0;
}
