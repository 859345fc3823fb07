/*
 * Handles the bubble's three toggle clicks and its own hiding. Each handler reads the option's
 * state before it flips, stores the new value, applies it, and sends an event once toggleClicks_
 * passes kClicksBeforeEvents. Popup starts a 100 ms timer and, where the window system offers it,
 * a watch for outside presses. HandleCustomMessage hides the bubble when another window has the
 * foreground or on an outside press, and kills the timer once the bubble is hidden.
 */
#include "forms/BooleanForm.h"

#include "app/AppState.h"
#include "app/ConfigStore.h"
#include "app/StoredValues.h"
#include "app/CoreContext.h"
#include "app/ModeController.h"
#include "online/EventNames.h"
#include "platform/NativeWindow.h"
#include "platform/WindowSystem.h"
#include "uilib/controls/OptionUI.h"

#include <chrono>
#include <thread>

namespace {

// Timer id that HandleCustomMessage checks for.
constexpr uintptr_t kForegroundTimer = 1001;
// Events are reported from the fourth toggle click of the process on.
constexpr int kClicksBeforeEvents = 3;

bool IsSelected(UiLib::CControlUI* c) {
    // A null control, or one that is not an option, reads as not selected.
    auto* o = c ? static_cast<UiLib::COptionUI*>(c->GetInterface(u"Option")) : nullptr;
    return o && o->IsSelected();
}

}  // namespace

BooleanForm::BooleanForm(const CoreContext& ctx, Hooks hooks, const char16_t* skinFile)
    : OrvexForm(skinFile), ctx_(ctx), hooks_(std::move(hooks)) {
    // The default pause blocks the calling thread for the given time; a hook passed in replaces
    // it.
    if (!hooks_.sleep) hooks_.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

const UiLib::TNotifyTable* BooleanForm::GetThisMessageMap() {
    static const UiLib::TNotifyTableEntry entries[] = {
        UiLib::NotifyEntry<BooleanForm>(u"click", u"opt_qidong", &BooleanForm::OnStartupToggle),
        UiLib::NotifyEntry<BooleanForm>(u"click", u"opt_tixing", &BooleanForm::OnReminderToggle),
        UiLib::NotifyEntry<BooleanForm>(u"click", u"opt_fuchuang", &BooleanForm::OnHideToolToggle),
        UiLib::NotifyEnd(),
    };
    // Links to WindowImplBase's table as its base.
    static const UiLib::TNotifyTable table{&WindowImplBase::GetThisMessageMap, entries};
    return &table;
}

void BooleanForm::OnStartupToggle(UiLib::TNotifyMsg& msg) {
    ++toggleClicks_;
    // Selected before the flip means it is being switched off, so the value is 0.
    const int value = IsSelected(msg.pSender) ? 0 : 1;
    // Autostart changes and the stored value happen only when ConfigKeyExists() is true; the event
    // is sent either way.
    if (ConfigKeyExists()) {
        if (value == 1)
            EnableAutostart();
        else
            DisableAutostart();
        Save(stored::kAutoRun, value);
    }
    // One counter serves all three toggles. Clicks 1 to 3 send nothing; the fourth click, on any
    // toggle, is the first to send.
    if (toggleClicks_ > kClicksBeforeEvents)
        ctx_.SendEvent(value == 1 ? kEventSettingStartupTrue : kEventSettingStartupFalse);
}

void BooleanForm::OnReminderToggle(UiLib::TNotifyMsg& msg) {
    ++toggleClicks_;
    if (IsSelected(msg.pSender)) {
        Save(stored::kFatigueReminder, 0);
        if (toggleClicks_ > kClicksBeforeEvents) ctx_.SendEvent(kEventSettingTiredUseFalse);
    } else {
        Save(stored::kFatigueReminder, 1);
        if (toggleClicks_ > kClicksBeforeEvents) ctx_.SendEvent(kEventSettingTiredUseTrue);
        // The usage tick restarts only when the reminder is switched on.
        if (hooks_.restartUsageTick) hooks_.restartUsageTick();
    }
}

void BooleanForm::OnHideToolToggle(UiLib::TNotifyMsg& msg) {
    ++toggleClicks_;
    // A selected hide toggle is being switched off, so the tool window is to be shown.
    // kWindowHiding stores the opposite value.
    const bool showTool = IsSelected(msg.pSender);
    // The app state changes before the pause, the store and the show. The mode controller is woken
    // last.
    ctx_.app.toolWindowEnabled = showTool;
    hooks_.sleep(60);
    Save(stored::kWindowHiding, showTool ? 0 : 1);
    if (hooks_.showToolWindow) hooks_.showToolWindow(showTool);
    WakeModeController(ctx_.app);
    if (toggleClicks_ > kClicksBeforeEvents)
        ctx_.SendEvent(showTool ? kEventSettingHideToolFalse : kEventSettingHideToolTrue);
}

void BooleanForm::Popup() {
    // The timer starts only when a native window exists.
    if (GetHWND()) GetHWND()->SetTimer(kForegroundTimer, 100);
    ShowWindow(true, true);
    // A click on the desktop changes no foreground window, and without a
    // window manager no click does: such a click closes the bubble too.
    if (auto* ws = GetWindowSystem(); ws && GetHWND()) ws->WatchOutsidePresses(GetHWND()->Id());
}

platform::LRESULT BooleanForm::OnNcHitTest(uint32_t, platform::WPARAM, platform::LPARAM, bool& handled) {
    // No caption area: the bubble cannot be dragged.
    handled = true;
    return platform::HTCLIENT;
}

platform::LRESULT BooleanForm::HandleCustomMessage(uint32_t msg, platform::WPARAM wParam, platform::LPARAM,
                                                   bool& handled) {
    if (msg == platform::WM_TIMER && wParam == kForegroundTimer) {
        platform::NativeWindow* w = GetHWND();
        platform::WindowSystem* ws = GetWindowSystem();
        // Hides a visible bubble that has lost the foreground.
        if (w && ws && w->IsVisible() && ws->GetForegroundWindow() != w->Id()) ShowWindow(false, false);
        // A hidden bubble, including one just hidden above, stops the timer.
        if (w && !w->IsVisible()) w->KillTimer(kForegroundTimer);
        handled = true;
    } else if (msg == platform::WM_OUTSIDE_PRESS) {
        // Any outside press hides the bubble.
        ShowWindow(false, false);
        handled = true;
    }
    // Always returns 0; other messages leave handled untouched.
    return 0;
}
