#include "forms/TrayLook.h"

void ShowOnTray(const Presentation& p, IControlSurface& s) {
    if (!p.mode) return;
    const Presentation::Mode& m = *p.mode;
    s.SetTrayToolTip(m.strengthText.empty() ? m.text : m.text + " " + m.strengthText);
}
