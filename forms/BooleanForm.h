#pragma once
// The quick-toggle bubble: three on/off toggles (start at logon, fatigue
// reminder, hide the tool window), each stored at once, applied, and
// reported from the fourth click on. It hides itself once another window
// takes the foreground.
#include "forms/OrvexForm.h"

#include <functional>

struct CoreContext;

class BooleanForm : public OrvexForm {
public:

    struct Hooks {
        std::function<void()> restartUsageTick;   // the settings window's timer 1000
        std::function<void(bool)> showToolWindow;  // show or hide the tool window
        std::function<void(int ms)> sleep;         // the 60 ms pause before storing
    };

    // `ctx` outlives the window.
    BooleanForm(const CoreContext& ctx, Hooks hooks, const char16_t* skinFile = u"boolean.xml");

    int ToggleClicks() const { return toggleClicks_; }
    // Shows the bubble and starts watching the foreground (every 100 ms while
    // it is visible; a hidden bubble costs no wake-ups).
    void Popup();

    // What each control's notifications do, by type and control name.
    static const UiLib::TNotifyTable* GetThisMessageMap();

protected:
    const UiLib::TNotifyTable* GetMessageMap() const override { return GetThisMessageMap(); }

    LRESULT OnNcHitTest(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT HandleCustomMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    // "click" comes before the option flips: a selected toggle is being switched off.
    void OnStartupToggle(UiLib::TNotifyMsg& msg);
    void OnReminderToggle(UiLib::TNotifyMsg& msg);
    void OnHideToolToggle(UiLib::TNotifyMsg& msg);

    const CoreContext& ctx_;
    Hooks hooks_;
    int toggleClicks_ = 0;
};
