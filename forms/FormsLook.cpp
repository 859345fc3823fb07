/*
 * Sends one presentation to the settings window, then the tray, then the tool window.
 */
#include "forms/FormsLook.h"

#include "forms/ToolLook.h"
#include "forms/SettingsLook.h"
#include "forms/TrayLook.h"

void ShowOnForms(const Presentation& p, IControlSurface& s) {
    ShowOnSettingsWindow(p, s);
    ShowOnTray(p, s);
    ShowOnToolWindow(p, s);
}
