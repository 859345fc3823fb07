/*
 * Presents one Presentation on the settings window, the tray and the tool window, in that order.
 */
#include "app/FormsLook.h"

#include "app/ToolLook.h"
#include "eyecare/SettingsLook.h"
#include "eyecare/TrayLook.h"

void ShowOnForms(const Presentation& p, IControlSurface& s) {
    ShowOnSettingsWindow(p, s);
    ShowOnTray(p, s);
    ShowOnToolWindow(p, s);
}
