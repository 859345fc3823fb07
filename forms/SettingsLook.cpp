/*
 * Writes the settings window's part of a presentation through the control surface: the strength
 * slider, the mode strip with its text and button, and the colour options. ShowOnSettingsWindow
 * passes each part the presentation carries to ShowMode or ShowColours. Those pick images and
 * colours from constant tables, indexed by the mode's look or by the chosen colour. Nothing is
 * kept between calls.
 */
#include "forms/SettingsLook.h"

namespace {

constexpr uint32_t kModeTextColourActive = 0xFF4FB6AB;
constexpr uint32_t kModeTextColourPaused = 0xFF2C2C2C;
constexpr const char* kColourOptions[] = {"opt_yanse1", "opt_yanse2", "opt_yanse3", "opt_yanse4", "opt_yanse5"};

// By ProtectionLook: paused, manual, intelligent.
constexpr const char* kModeButtonImages[] = {"setting\\LOGO08zt.png", "setting\\LOGO_08_1.png",
                                             "setting\\LOGO_08.png"};

void ShowMode(const Presentation::Mode& m, IControlSurface& s) {
    constexpr UiWindow w = UiWindow::Settings;
    // Only the paused look gets the second background and the dark text colour; manual and
    // intelligent share the active ones.
    const bool paused = m.look == ProtectionLook::Paused;
    s.SetBkImage(w, "txt_mode1", paused ? "setting\\hybk2.png" : "setting\\hybk1.png");
    s.SetTextColor(w, "txt_mode", paused ? kModeTextColourPaused : kModeTextColourActive);
    s.SetText(w, "txt_mode", m.text);
    // Indexes the three-entry table by the look's numeric value, so the enumerators must run 0, 1,
    // 2 in the order the table's comment gives.
    s.SetNormalImage(w, "btn_mode", kModeButtonImages[static_cast<int>(m.look)]);
    s.SetText(w, "btn_mode", m.strengthText);
}

void ShowColours(const ColourOptionsState& c, IControlSurface& s) {
    constexpr UiWindow w = UiWindow::Settings;
    // Every option's enabled state is written first, on both branches below.
    for (const char* opt : kColourOptions) s.SetEnabled(w, opt, c.enabled);
    if (!c.enabled) {
        s.SetText(w, "txt_yanse", c.text);
        // When disabled, all five options are cleared, so none shows as chosen.
        for (const char* opt : kColourOptions) s.SetSelected(w, opt, false);
        return;
    }
    // `chosen` counts from 1. Outside 1..5 the options are only enabled, and neither the selection
    // nor the text changes.
    if (c.chosen < 1 || c.chosen > 5) return;
    // E.g. chosen 3 selects "opt_yanse3", the entry at index 2.
    s.SetSelected(w, kColourOptions[c.chosen - 1], true);
    s.SetText(w, "txt_yanse", c.text);
    // Only for the first option, its disabled image is set to an empty path.
    if (c.chosen == 1) s.SetDisabledImage(w, kColourOptions[0], "");
}

}  // namespace

void ShowOnSettingsWindow(const Presentation& p, IControlSurface& s) {
    // Absent parts leave their controls as they are.
    if (p.slider) s.SetSliderValue(UiWindow::Settings, "slider1", *p.slider);
    if (p.mode) ShowMode(*p.mode, s);
    if (p.colours) ShowColours(*p.colours, s);
}
