#include "forms/ControlPlace.h"

#include "forms/OrvexForm.h"
#include "platform/NativeWindow.h"
#include "uilib/core/AnimationTabLayoutUI.h"
#include "uilib/core/ControlUI.h"

namespace {

// A page sliding in is not yet where it stays.
bool Sliding(UiLib::CControlUI* control) {
    for (UiLib::CControlUI* c = control; c; c = c->GetParent()) {
        auto* tabs = static_cast<UiLib::CAnimationTabLayoutUI*>(c->GetInterface(u"AnimationTabLayout"));
        if (tabs && tabs->IsAnimationRunning(UiLib::CAnimationTabLayoutUI::kAnimationId)) return true;
    }
    return false;
}

}  // namespace

ControlPlace FindControlPlace(OrvexForm& window, const std::string& controlName, platform::Rect& screen) {
    if (controlName.empty()) return ControlPlace::Unknown;
    UiLib::CWindowManagerUI& manager = window.GetManager();
    UiLib::CControlUI* control = manager.FindControl(UiLib::CUiString::FromUtf8(controlName).GetData());
    if (!control) return ControlPlace::Unknown;
    const platform::NativeWindow* native = window.GetHWND();
    // A pending layout leaves the rectangles of the last one, and a sliding
    // page moves: neither is where the user will find the control.
    if (!native || !native->IsVisible() || manager.IsUpdateNeeded() || !control->IsVisible() ||
        Sliding(control))
        return ControlPlace::Hidden;
    const platform::Rect& client = control->GetPos();
    if (client.IsEmpty()) return ControlPlace::Hidden;
    const platform::Point origin = native->ClientToScreen({client.left, client.top});
    screen = {origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height()};
    return ControlPlace::Shown;
}
