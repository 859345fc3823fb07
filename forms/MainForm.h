#pragma once
// The floating tool window: a widget docked at the right screen edge of
// which a 12-pixel strip shows; it slides out under the mouse, shows the
// protection mode, pauses and resumes with one button and changes the
// strength while its minus or plus button is held. The mode controller sets
// its texts and images; the window itself only records the user's intent.
#include "forms/OrvexForm.h"
#include "forms/ToolSlide.h"
#include "platform/EventLoop.h"

struct CoreContext;

class MainForm : public OrvexForm {
public:

    // `ctx` outlives the window.
    explicit MainForm(const CoreContext& ctx, const char16_t* skinFile = u"tool.xml");
    ~MainForm() override;

    void InitWindow() override;

    // The slide out and back runs on the UI loop, one step per timer (one
    // slide at a time).
    bool Sliding() const { return slideTimer_ != 0; }

    // What each control's notifications do, by type and control name.
    static const UiLib::TNotifyTable* GetThisMessageMap();

protected:
    const UiLib::TNotifyTable* GetMessageMap() const override { return GetThisMessageMap(); }

    LRESULT OnLButtonDown(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnLButtonUp(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnMouseMove(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT HandleCustomMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    void OnModeButton(UiLib::TNotifyMsg&);
    void StartSlide();
    void SlideStep();

    const CoreContext& ctx_;
    ToolSlide slide_;
    platform::EventLoop* slideLoop_ = nullptr;
    platform::EventLoop::TimerId slideTimer_ = 0;
    UiLib::CControlUI* modeText_ = nullptr;
    UiLib::CControlUI* buttonT4_ = nullptr;
    UiLib::CControlUI* background_ = nullptr;
};
