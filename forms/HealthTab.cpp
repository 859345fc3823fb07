#include "forms/HealthTab.h"

#include "app/CoreContext.h"
#include "app/HealthFormat.h"

#include <algorithm>

void RefreshHealthTab(const CoreContext& ctx) {
    const AppState& app = ctx.app;
    const std::string countdown = FormatFatigueCountdown(std::min(app.fatigueSeconds, 3600.0));
    const std::string used = FormatDuration(app.usageSecondsToday);
    const std::string fatigued = FormatDuration(app.fatigueUseSecondsToday);
    const FatigueImages images = FatigueImagesOf(FatigueLevelOf(app.fatigueSeconds));
    ctx.PostToSurface([=](IControlSurface& s) {
        s.SetText(UiWindow::Settings, "txt_tongjixinxi", countdown);
        s.SetText(UiWindow::Settings, "txt_diuannaoshiyong", used);
        s.SetText(UiWindow::Settings, "txt_pilaoshiyong", fatigued);
        s.SetBkImage(UiWindow::Settings, "lbl_xiaonian", images.face);
        s.SetNormalImage(UiWindow::Settings, "optJiankang", images.optionNormal);
        s.SetSelectedImage(UiWindow::Settings, "optJiankang", images.optionSelected);
    });
}
