/*
 * Reads the app state on the calling thread and formats the health tab's texts and fatigue images.
 * It then posts one task that writes them all to the settings window through the control surface.
 */
#include "eyecare/HealthTab.h"

#include "app/AppState.h"
#include "app/ControlSurface.h"
#include "eyecare/HealthFormat.h"

#include <algorithm>

void RefreshHealthTab() {
    const AppState& app = App();
    // The countdown is capped at an hour: 5000 s is shown as 3600.
    const std::string countdown = FormatFatigueCountdown(std::min(app.fatigueSeconds, 3600.0));
    const std::string used = FormatDuration(app.usageSecondsToday);
    const std::string fatigued = FormatDuration(app.fatigueUseSecondsToday);
    const FatigueImages images = FatigueImagesOf(FatigueLevelOf(app.fatigueSeconds));
    // Captured by value, so the task never reads App() again.
    PostToSurface([=](IControlSurface& s) {
        s.SetText(UiWindow::Settings, "txt_tongjixinxi", countdown);
        s.SetText(UiWindow::Settings, "txt_diuannaoshiyong", used);
        s.SetText(UiWindow::Settings, "txt_pilaoshiyong", fatigued);
        s.SetBkImage(UiWindow::Settings, "lbl_xiaonian", images.face);
        s.SetNormalImage(UiWindow::Settings, "optJiankang", images.optionNormal);
        s.SetSelectedImage(UiWindow::Settings, "optJiankang", images.optionSelected);
    });
}
