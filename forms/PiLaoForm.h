#pragma once
// The fatigue reminder: a small always-on-top popup in the lower right
// corner that offers the eye-exercise routine after an hour of continuous use.
#include "forms/OrvexForm.h"

#include <functional>

struct CoreContext;

class PiLaoForm : public OrvexForm {
public:

    // `openExercise` shows the settings window on the exercise introduction;
    // `ctx` outlives the window.
    PiLaoForm(const CoreContext& ctx, std::function<void()> openExercise,
              const char16_t* skinFile = u"pilaotixing.xml");

    // Moves the popup to (screen width − 250, screen height − 340), topmost, and shows it.
    void ShowFatigueReminder();

    // What each control's notifications do, by type and control name.
    static const UiLib::TNotifyTable* GetThisMessageMap();

protected:
    const UiLib::TNotifyTable* GetMessageMap() const override { return GetThisMessageMap(); }

    LRESULT OnNcHitTest(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    void OnExerciseButton(UiLib::TNotifyMsg&);
    void OnCloseButton(UiLib::TNotifyMsg&);

    const CoreContext& ctx_;
    std::function<void()> openExercise_;
};
