#pragma once
// Drives a skinned window on the headless back-end by control name: finds
// the control in the window's layout and clicks or drags it through
// injected input, the way a user's pointer would reach it.
#include <string>

#include "platform/headless/HeadlessWindowSystem.h"
#include "uilib/core/ControlUI.h"
#include "uilib/skin/WindowImplBase.h"

namespace formtest {

inline UiLib::CControlUI* ControlOf(UiLib::WindowImplBase& window, const char16_t* name) {
    return window.GetManager().FindControl(name);
}

inline platform::Point CentreOf(const UiLib::RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Moves to the centre of control `name`, presses and releases there; false
// when the window has no such visible control, or has not laid it out yet
// (it lays out when it first paints).
inline bool ClickControl(platform::HeadlessWindowSystem& ws, UiLib::WindowImplBase& window, const char16_t* name) {
    UiLib::CControlUI* c = ControlOf(window, name);
    if (!c || !c->IsVisible() || c->GetPos().IsEmpty() || !window.GetHWND()) return false;
    ws.Click(window.GetHWND()->Id(), CentreOf(c->GetPos()));
    return true;
}

// The text control `name` shows, UTF-8; "<none>" when there is no such control.
inline std::string TextOf(UiLib::WindowImplBase& window, const char16_t* name) {
    UiLib::CControlUI* c = ControlOf(window, name);
    return c ? c->GetText().ToUtf8() : std::string("<none>");
}

}  // namespace formtest
