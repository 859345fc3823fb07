#pragma once
// A presentation on every form that shows a part of it: the settings
// window, the tray tooltip, then the tool window, whose mode text timer
// restart is the presentation's last word. UI thread only.
#include "app/ControlSurface.h"
#include "app/Presentation.h"

void ShowOnForms(const Presentation& p, IControlSurface& s);
