/*
 * Writes the tool window's part of a presentation: the strength badge, the mode button and badge
 * visibility, the mode text, the window's visibility and the timer that hides the text. Only the
 * parts present are written.
 */
#include "forms/ToolLook.h"

namespace {

// By ProtectionLook: paused, manual, intelligent.
constexpr const char* kModeButtonImages[] = {"tool\\ButtonT32.png", "tool\\ButtonT31.png", "tool\\ButtonT30.png"};

}  // namespace

void ShowOnToolWindow(const Presentation& p, IControlSurface& s) {
    constexpr UiWindow w = UiWindow::Tool;
    if (p.strengthBadge) s.SetText(w, "ButtonT4", *p.strengthBadge);
    if (p.buttons) {
        s.SetNormalImage(w, "ButtonT3", kModeButtonImages[static_cast<int>(*p.buttons)]);
        // The badge shows only in manual mode.
        s.SetVisible(w, "ButtonT4", *p.buttons == ProtectionLook::Manual);
    }
    if (p.mode) {
        s.SetText(w, "ModeText", p.mode->text);
        s.SetVisible(w, "ModeText", true);
    }
    if (p.toolWindowShown) s.ShowWindow(w, *p.toolWindowShown);
    // Restarting the timer makes the mode text stay kModeTextMs after the latest change.
    if (p.restartModeTextTimer) s.RestartTimer(w, kModeTextTimer, kModeTextMs);
}
