#pragma once
// The fatigue reminder: a small always-on-top popup in the lower right
// corner that offers the eye-exercise routine after an hour of continuous use.
#include "app/OrvexForm.h"

#include <functional>

class PiLaoForm : public OrvexForm {
public:

    // `openExercise` shows the settings window on the exercise introduction.
    explicit PiLaoForm(std::function<void()> openExercise, const char16_t* skinFile = u"pilaotixing.xml");

    void InitWindow() override;
    void Notify(UiLib::TNotifyMsg& msg) override;

    // Moves the popup to (screen width − 250, screen height − 340), topmost, and shows it.
    void ShowFatigueReminder();

protected:
    LRESULT OnNcHitTest(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    std::function<void()> openExercise_;
    UiLib::CControlUI* exercise_ = nullptr;
};
