#include "forms/MainForm.h"

#include "app/AppState.h"
#include "app/CoreContext.h"
#include "app/ModeController.h"
#include "forms/ToolLook.h"
#include "online/Reports.h"
#include "platform/NativeWindow.h"
#include "platform/WindowSystem.h"
#include "uilib/controls/LabelUI.h"

using UiLib::CUiString;

MainForm::MainForm(const CoreContext& ctx, const char16_t* skinFile) : OrvexForm(skinFile), ctx_(ctx) {}

MainForm::~MainForm() {
    if (slideTimer_ && slideLoop_) slideLoop_->KillTimer(slideTimer_);
}

void MainForm::InitWindow() {
    modeText_ = m_pm.FindControl(u"ModeText");
    buttonT4_ = m_pm.FindControl(u"ButtonT4");
    background_ = m_pm.FindControl(u"tool_background");
    if (modeText_) {
        if (auto* label = static_cast<UiLib::CLabelUI*>(modeText_->GetInterface(u"Label")))
            label->SetTextColor(0x002C2C2C);
        modeText_->Invalidate();
    }
    if (ctx_.services.reports) ctx_.services.reports->StartActivityReport();
}

const UiLib::TNotifyTable* MainForm::GetThisMessageMap() {
    static const UiLib::TNotifyTableEntry entries[] = {
        UiLib::NotifyEntry<MainForm>(u"click", u"ButtonT3", &MainForm::OnModeButton),
        UiLib::NotifyEnd(),
    };
    static const UiLib::TNotifyTable table{&WindowImplBase::GetThisMessageMap, entries};
    return &table;
}

void MainForm::OnModeButton(UiLib::TNotifyMsg&) { CycleProtectionMode(ctx_.app); }

platform::LRESULT MainForm::OnLButtonDown(uint32_t, platform::WPARAM, platform::LPARAM lParam, bool& handled) {
    handled = false;
    const UiLib::POINT pt{platform::GetXLParam(lParam), platform::GetYLParam(lParam)};
    UiLib::CControlUI* c = m_pm.FindControl(pt);
    if (!c) return 0;
    const CUiString name = c->GetName();
    const int direction = name == u"ButtonT1" ? 1 : name == u"ButtonT2" ? 0 : -1;
    if (direction < 0) return 0;
    AppState& app = ctx_.app;
    app.intelligentMode = false;
    app.protectionPaused = false;
    app.modeApplied = false;
    SetStepActive(app, 1, direction);
    return 0;
}

platform::LRESULT MainForm::OnLButtonUp(uint32_t, platform::WPARAM, platform::LPARAM, bool& handled) {
    handled = false;
    StopStepping(ctx_.app);
    return 0;
}

platform::LRESULT MainForm::OnMouseMove(uint32_t, platform::WPARAM, platform::LPARAM, bool& handled) {
    handled = false;
    if (!Sliding()) StartSlide();
    return 0;
}

platform::LRESULT MainForm::HandleCustomMessage(uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam,
                                                bool& handled) {
    // The whole widget is a caption area, so the pointer over its background
    // arrives as a non-client move; it must slide the widget out all the same.
    if (msg == platform::WM_NCMOUSEMOVE) {
        bool ignored = false;
        OnMouseMove(msg, wParam, lParam, ignored);
        return 0;
    }
    if (msg == platform::WM_TIMER && wParam == static_cast<uintptr_t>(kModeTextTimer)) {
        if (GetHWND()) GetHWND()->KillTimer(static_cast<uintptr_t>(kModeTextTimer));
        if (modeText_) modeText_->SetVisible(false);
        handled = true;
    }
    return 0;
}

void MainForm::StartSlide() {
    platform::WindowSystem* ws = GetWindowSystem();
    if (!GetHWND() || !ws) return;
    slideLoop_ = &ws->Loop();
    slide_.Start();
    if (modeText_) modeText_->SetVisible(false);
    SlideStep();
}

// One step of the slide; the next one waits on a one-shot loop timer, so the
// 5 ms between moves stay 5 ms (window timers have a 10 ms minimum).
void MainForm::SlideStep() {
    slideTimer_ = 0;
    platform::NativeWindow* w = GetHWND();
    platform::WindowSystem* ws = GetWindowSystem();
    if (!w || !ws || !slideLoop_) return;
    const platform::Rect r = w->GetWindowRect();
    // Where the pointer cannot be known outside our windows the widget does
    // not wait for it to leave.
    const platform::Point p = ws->GetCursorPos();
    const bool inside = ws->Has(platform::Capability::GlobalPointer) && p.x >= r.left && p.x < r.right + 10 &&
                        p.y >= r.top && p.y < r.bottom;
    const ToolSlide::Step step = slide_.Next(r.left, inside, ws->ScreenSize().cx);
    if (step.move)
        w->SetWindowPos(platform::HWND_TOPMOST, step.x, r.top, 0, 0, platform::SWP_NOSIZE | platform::SWP_NOACTIVATE);
    if (step.done) return;
    // A timer id is never 0, so Sliding() holds from here to the next step.
    slideTimer_ = slideLoop_->AddTimer(static_cast<uint32_t>(step.waitMs), [this] { SlideStep(); }, false);
}
