/*
 * Reads the usage counters from AppState, formats them and picks the fatigue images, then posts
 * one closure that writes all six of the health page's controls on the settings window.
 */
#include "forms/HealthTab.h"

#include "app/CoreContext.h"

#include <algorithm>

// Fatigued, and any value outside the three cases, falls through to the last set of images.
FatigueImages FatigueImagesOf(FatigueLevel level) {
    switch (level) {
        case FatigueLevel::Rested: return {"Setting\\dqzt03.png", "Setting\\3-1.png", "Setting\\4-1.png"};
        case FatigueLevel::Tiring: return {"Setting\\dqzt07.png", "Setting\\3.png", "Setting\\4.png"};
        case FatigueLevel::Fatigued: break;
    }
    return {"Setting\\dqzt05.png", "Setting\\3-2.png", "Setting\\4-2.png"};
}

void RefreshHealthTab(const CoreContext& ctx) {
    const AppState& app = ctx.app;
    // The countdown is capped at 3600 s, so a fatigue count of 4000 shows the same text as 3600.
    const std::string countdown = FormatFatigueCountdown(std::min(app.fatigueSeconds, 3600.0));
    const std::string used = FormatDuration(app.usageSecondsToday);
    const std::string fatigued = FormatDuration(app.fatigueUseSecondsToday);
    const FatigueImages images = FatigueImagesOf(FatigueLevelOf(app.fatigueSeconds));
    // The closure captures by value, so it holds copies of the three strings and the image
    // pointers and does not refer to this call's locals.
    ctx.PostToSurface([=](IControlSurface& s) {
        s.SetText(UiWindow::Settings, "txt_tongjixinxi", countdown);
        s.SetText(UiWindow::Settings, "txt_diuannaoshiyong", used);
        s.SetText(UiWindow::Settings, "txt_pilaoshiyong", fatigued);
        s.SetBkImage(UiWindow::Settings, "lbl_xiaonian", images.face);
        s.SetNormalImage(UiWindow::Settings, "optJiankang", images.optionNormal);
        s.SetSelectedImage(UiWindow::Settings, "optJiankang", images.optionSelected);
    });
}
