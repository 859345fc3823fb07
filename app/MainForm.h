#pragma once
// The floating tool window: a widget docked at the right screen edge of
// which a 12-pixel strip shows; it slides out under the mouse, shows the
// protection mode, pauses and resumes with one button and changes the
// strength while its minus or plus button is held. The mode controller sets
// its texts and images; the window itself only records the user's intent.
#include "app/OrvexForm.h"

#include <atomic>

class MainForm : public OrvexForm {
public:

    explicit MainForm(const char16_t* skinFile = u"tool.xml");

    void InitWindow() override;
    void Notify(UiLib::TNotifyMsg& msg) override;

    // The slide out and back, on its own thread (one at a time).
    void SlideThread();
    bool Sliding() const { return slideActive_; }

protected:
    LRESULT OnLButtonDown(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnLButtonUp(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnMouseMove(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT HandleCustomMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    std::atomic<bool> slideActive_{false};
    UiLib::CControlUI* modeText_ = nullptr;
    UiLib::CControlUI* buttonT3_ = nullptr;
    UiLib::CControlUI* buttonT4_ = nullptr;
    UiLib::CControlUI* background_ = nullptr;
};
