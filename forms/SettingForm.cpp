/*
 * Handles the settings window's notifications and mouse messages, turning them into changes to the
 * shared AppState, events sent through the context, calls on the hosted ExercisePlayer and
 * presentations passed to the present hook. The player gets two callbacks: its views are drawn by
 * ShowExercise on the context's control surface, and its rest credit goes to the creditRest hook.
 * A strength arrives in three ways: a drag followed from OnLButtonDown through OnMouseMove to
 * OnLButtonUp, the slider's valuechanged notification, and ChooseStrength. All three go through
 * FollowSlider and StrengthChosen.
 */
#include "forms/SettingForm.h"

#include "app/AppState.h"
#include "app/CoreContext.h"
#include "app/Clock.h"
#include "app/ColourEngine.h"
#include "app/ModeController.h"
#include "forms/ExerciseLook.h"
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

// The id of the exit menu command; HandleCustomMessage compares it with the low word of a
// WM_COMMAND's wParam.
constexpr int kExitCommand = 40001;

// Null in gives null out, so FindControl results can be passed straight through; the static_cast
// relies on GetInterface(u"Option") returning a COptionUI or null.
UiLib::COptionUI* AsOption(UiLib::CControlUI* c) {
    return c ? static_cast<UiLib::COptionUI*>(c->GetInterface(u"Option")) : nullptr;
}

}  // namespace

// player_ is declared after ctx_ and hooks_, so both are built before the lambdas can run. The
// lambdas capture this, which ties them to the form's lifetime.
SettingForm::SettingForm(const CoreContext& ctx, IExerciseAudio& audio, Hooks hooks, const char16_t* skinFile)
    : OrvexForm(skinFile),
      ctx_(ctx),
      hooks_(std::move(hooks)),
      player_(
          audio,
          [this](const ExerciseView& v) {
              // Without a control surface the view is dropped.
              if (IControlSurface* s = ctx_.services.surface) ShowExercise(v, *s);
          },
          [this](double s) {
              if (hooks_.creditRest) hooks_.creditRest(s);
          }) {}


// m_pm.FindControl is not const, hence the const_cast; the result is null when the skin has no
// control of that name.
UiLib::CControlUI* SettingForm::Control(const char16_t* name) const {
    return const_cast<SettingForm*>(this)->m_pm.FindControl(name);
}

// The statistics box ends unchecked when there is no reports service.
void SettingForm::InitWindow() {
    // The statistics check box shows the stored switch; the skin has it on.
    if (auto* o = AsOption(Control(u"chk_reports"))) o->Selected(ctx_.services.reports && ctx_.services.reports->SwitchedOn());
}

// Null when LeftTab is missing or has no AnimationTabLayout interface.
UiLib::CAnimationTabLayoutUI* SettingForm::Pages() const {
    auto* tab = Control(u"LeftTab");
    return tab ? static_cast<UiLib::CAnimationTabLayoutUI*>(tab->GetInterface(u"AnimationTabLayout")) : nullptr;
}

// The health hook depends only on the page index, so it fires even when the tab layout is missing.
void SettingForm::SelectPage(int page) {
    if (auto* t = Pages()) t->AnimateSelectItem(page);
    if (page == kHealthPage && hooks_.healthPageShown) hooks_.healthPageShown();
}

// True only when page 1 is the current selection and the native window exists and is visible;
// BringUp uses this to fire the health hook again.
bool SettingForm::HealthPageShown() const {
    const auto* t = Pages();
    return t && t->GetCurSel() == kHealthPage && GetHWND() && GetHWND()->IsVisible();
}

// Each left-bar option and the exercise introduction button call this before switching pages.
void SettingForm::StopExercise() { player_.Abandon(); }

// While the sleep dim is active, the text shows the night colours and the colour is neither stored
// nor reported. Otherwise the text, the AppState colour and the colour's event all follow
// `colour`.
void SettingForm::SelectColourOption(int colour) {
    auto* text = Control(u"txt_yanse");
    if (ctx_.app.SleepDimActive()) {
        if (text) text->SetText(CUiString::FromUtf8(NightColoursText()).GetData());
        return;
    }
    if (text) text->SetText(CUiString::FromUtf8(ColourOptionText(colour, ctx_.services.tintReach)).GetData());
    SelectColour(ctx_.app, colour);
    ctx_.SendEvent(ColourEventName(colour));
}

const UiLib::TNotifyTable* SettingForm::GetThisMessageMap() {
    using UiLib::NotifyEntry;
    // The play/pause button has its own entry, btn_mode and txt_mode share a handler, and the five
    // colour options are one template instantiated per colour number.
    static const UiLib::TNotifyTableEntry entries[] = {
        NotifyEntry<SettingForm>(u"click", u"btnExit", &SettingForm::OnExitButton),
        NotifyEntry<SettingForm>(u"click", u"btn_clk_to1", &SettingForm::OnContactLink),
        NotifyEntry<SettingForm>(u"click", u"btn_clk_to2", &SettingForm::OnContactLink),
        NotifyEntry<SettingForm>(u"click", u"btn_clk_to3", &SettingForm::OnWebSiteLink),
        NotifyEntry<SettingForm>(u"click", u"btnSetting", &SettingForm::OnSettingsButton),
        NotifyEntry<SettingForm>(u"click", u"optHuyan", &SettingForm::OnProtectionOption),
        NotifyEntry<SettingForm>(u"click", u"optJiankang", &SettingForm::OnHealthOption),
        NotifyEntry<SettingForm>(u"click", u"optGuanYu", &SettingForm::OnAboutOption),
        NotifyEntry<SettingForm>(u"click", u"btn_showyanbaojiancao1", &SettingForm::OnExerciseIntroduction),
        NotifyEntry<SettingForm>(u"click", u"btn_quityanbaojiancao", &SettingForm::OnExerciseQuit),
        NotifyEntry<SettingForm>(u"click", u"btn_resetyanbaojiancao", &SettingForm::OnExerciseAgain),
        NotifyEntry<SettingForm>(u"click", u"btn_startyanbaojiancao", &SettingForm::OnExerciseStart),
        NotifyEntry<SettingForm>(u"click", u"btn_startyanbaojiancao1", &SettingForm::OnExercisePlayPause),
        NotifyEntry<SettingForm>(u"click", u"btn_mode", &SettingForm::OnModeClick),
        NotifyEntry<SettingForm>(u"click", u"txt_mode", &SettingForm::OnModeClick),
        NotifyEntry<SettingForm>(u"click", u"opt_yanse1", &SettingForm::OnColourOption<1>),
        NotifyEntry<SettingForm>(u"click", u"opt_yanse2", &SettingForm::OnColourOption<2>),
        NotifyEntry<SettingForm>(u"click", u"opt_yanse3", &SettingForm::OnColourOption<3>),
        NotifyEntry<SettingForm>(u"click", u"opt_yanse4", &SettingForm::OnColourOption<4>),
        NotifyEntry<SettingForm>(u"click", u"opt_yanse5", &SettingForm::OnColourOption<5>),
        NotifyEntry<SettingForm>(u"valuechanged", u"slider1", &SettingForm::OnSliderReleased),
        NotifyEntry<SettingForm>(u"selectchanged", u"chk_zhumian", &SettingForm::OnSleepAidCheck),
        NotifyEntry<SettingForm>(u"selectchanged", u"chk_reports", &SettingForm::OnReportsCheck),
        UiLib::NotifyEnd(),
    };
    // The table names WindowImplBase's map as its base.
    static const UiLib::TNotifyTable table{&WindowImplBase::GetThisMessageMap, entries};
    return &table;
}

// The window is only hidden; the exercise player is not stopped here.
void SettingForm::OnExitButton(UiLib::TNotifyMsg&) { ShowWindow(false, false); }

void SettingForm::OnContactLink(UiLib::TNotifyMsg&) {
    if (hooks_.openAddress) hooks_.openAddress(kContactAddress);
}

void SettingForm::OnWebSiteLink(UiLib::TNotifyMsg&) {
    if (hooks_.openAddress) hooks_.openAddress(kWebSite);
}

// The exercise audio is paused before the bubble hook runs.
void SettingForm::OnSettingsButton(UiLib::TNotifyMsg&) {
    player_.PauseExerciseAudio();
    if (hooks_.showBubble) hooks_.showBubble();
}

// Each left-bar option first abandons a running exercise, then slides its page in, then reports
// its event.
void SettingForm::OnProtectionOption(UiLib::TNotifyMsg&) {
    StopExercise();
    SelectPage(0);
    ctx_.SendEvent(kEventMainProtect);
}

void SettingForm::OnHealthOption(UiLib::TNotifyMsg&) {
    StopExercise();
    SelectPage(1);
    // The callback looks up HuYantieshi each time it runs, so a missing control is skipped. The
    // fetch starts after a tip has been picked.
    PickTip(TickCountMs(), [this](const std::u16string& tip) {
        if (auto* text = Control(u"HuYantieshi")) text->SetText(tip.c_str());
    });
    StartTipsFetch();
    ctx_.SendEvent(kEventMainHealth);
}

void SettingForm::OnAboutOption(UiLib::TNotifyMsg&) {
    StopExercise();
    SelectPage(2);
    ctx_.SendEvent(kEventMainAbout);
}

// Page 3 is the introduction; optJiankang is unchecked here, and OnExerciseQuit checks it again on
// the way back to page 1.
void SettingForm::OnExerciseIntroduction(UiLib::TNotifyMsg&) {
    StopExercise();
    SelectPage(3);
    if (auto* o = AsOption(Control(u"optJiankang"))) o->Selected(false);
    ctx_.SendEvent(kEventHealthExercise);
}

void SettingForm::OnExerciseQuit(UiLib::TNotifyMsg&) {
    SelectPage(1);
    if (auto* o = AsOption(Control(u"optJiankang"))) o->Selected(true);
}

// Returns to page 3 without abandoning the player, unlike the left-bar options.
void SettingForm::OnExerciseAgain(UiLib::TNotifyMsg&) { SelectPage(3); }

// The player starts first; the event is sent after.
void SettingForm::OnExerciseStart(UiLib::TNotifyMsg&) {
    player_.Start();
    ctx_.SendEvent(kEventHealthStartExercise);
}

void SettingForm::OnExercisePlayPause(UiLib::TNotifyMsg&) { player_.TogglePause(); }

void SettingForm::OnModeClick(UiLib::TNotifyMsg&) { CycleProtectionMode(ctx_.app); }

// The sender's current value becomes the manual strength; a sender without a Slider interface is
// ignored.
void SettingForm::OnSliderReleased(UiLib::TNotifyMsg& msg) {
    if (auto* s = static_cast<UiLib::CSliderUI*>(msg.pSender->GetInterface(u"Slider"))) StrengthChosen(s->GetValue());
}

// A sender that is not an option counts as unchecked, so the sleep aid is switched off and the
// false event is sent.
void SettingForm::OnSleepAidCheck(UiLib::TNotifyMsg& msg) {
    auto* o = AsOption(msg.pSender);
    const bool on = o && o->IsSelected();
    SetSleepAid(ctx_.app, on);
    ctx_.SendEvent(on ? kEventProtectNightTrue : kEventProtectNightFalse);
}

// A missing reports service leaves the click without effect.
void SettingForm::OnReportsCheck(UiLib::TNotifyMsg& msg) {
    auto* o = AsOption(msg.pSender);
    if (ctx_.services.reports) ctx_.services.reports->Switch(o && o->IsSelected());
}

// Hides the window when it is visible. Otherwise it shows the window, selects page 0, checks the
// protection option and brings the window to the foreground.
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

// Shows page 3 with none of the three left-bar options checked.
void SettingForm::ShowExerciseIntroduction() {
    ShowWindow(true, true);
    SelectPage(3);
    for (const char16_t* n : {u"optHuyan", u"optJiankang", u"optGuanYu"})
        if (auto* o = AsOption(Control(n))) o->Selected(false);
}

// The list includes CHECKBOXUI, which the fatigue popup's list does not.
platform::LRESULT SettingForm::OnNcHitTest(uint32_t, platform::WPARAM, platform::LPARAM lParam, bool& handled) {
    handled = true;
    return HitTestWithClasses(lParam, {u"ButtonUI", u"OptionUI", u"SliderUI", u"EditUI", u"CHECKBOXUI", u"RichEditUI"});
}

// A press on slider1 starts a drag. It sets manual mode, unpaused, mode not applied and
// sliderDragging 1, which OnMouseMove and OnLButtonUp look for. handled stays false, so the
// message is not marked as consumed.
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

// Without a present hook, nothing is shown outside this window.
void SettingForm::Present(const Presentation& p) {
    if (hooks_.present) hooks_.present(p);
}

// The presentation carries only the badge text; its other fields stay unset.
void SettingForm::PresentStrengthBadge(int strength) {
    Presentation p;
    p.strengthBadge = StrengthText(strength);
    Present(p);
}

// The strength follows the thumb while it is dragged: at 0 protection pauses.
void SettingForm::FollowSlider(int value) {
    // Value 0 sets paused, presents the paused buttons and skips ApplyStrength. Value 40 unpauses,
    // presents StrengthText(40) and applies it. Both end by asking for a mode presentation.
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
    // The badge and ApplyStrength run first; RequestModePresentation comes last so it sees the
    // cleared flags.
    AppState& app = ctx_.app;
    app.strength = value;
    PresentStrengthBadge(app.strength);
    ApplyStrength(ctx_);
    app.intelligentMode = false;
    app.protectionPaused = false;
    RequestModePresentation(ctx_.app);
}

// A missing slider still changes the strength. The order sets the flags: FollowSlider sets
// protectionPaused from value, the event reports that state, and then StrengthChosen clears the
// flag. With value 0, kEventProtectFilterStop is sent.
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

// Values outside 1..5, such as 6, return false and change nothing. Otherwise 3, for example,
// checks opt_yanse3.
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

// The window is brought to the foreground, then shown, then the health hook fires again if the
// health page is what shows.
void SettingForm::BringUp() {
    if (auto* ws = GetWindowSystem())
        if (GetHWND()) ws->SetForegroundWindow(GetHWND()->Id());
    if (GetHWND()) ShowWindow(true, true);
    if (HealthPageShown() && hooks_.healthPageShown) hooks_.healthPageShown();
}

// Only a drag started on slider1 is followed.
platform::LRESULT SettingForm::OnMouseMove(uint32_t, platform::WPARAM, platform::LPARAM, bool& handled) {
    handled = false;
    if (ctx_.app.sliderDragging != 1) return 0;
    // The slider has not seen this move yet: its value is the one of the move before.
    if (auto* s = StrengthSlider()) FollowSlider(s->GetValue());
    return 0;
}

// Ends the drag. The landed value comes from the pointer, and FollowSlider runs only when it
// changes the strength or the paused state: a thumb landing at 0 while the strength is 5 calls
// FollowSlider(0) and pauses.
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
    // The filter event is skipped when intelligent mode is on at release.
    if (!app.intelligentMode) ctx_.SendEvent(app.protectionPaused ? kEventProtectFilterStop : kEventProtectFilterFree);
    return 0;
}

// Timer 1001 ticks the player, the exit command calls the exit hook and a second start brings the
// window up. handled stays false for all of them, and lParam is not used.
platform::LRESULT SettingForm::HandleCustomMessage(uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam,
                                                   bool& handled) {
    handled = false;
    if (msg == platform::WM_TIMER && wParam == kExerciseTimer) {
        player_.ExerciseTick();
    } else if (msg == platform::WM_COMMAND && platform::LoWord(wParam) == kExitCommand) {
        if (hooks_.exit) hooks_.exit();
    } else if (msg == platform::WM_SECOND_INSTANCE) {
        BringUp();
    }
    (void)lParam;
    return 0;
}
