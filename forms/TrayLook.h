#pragma once
// The tray icon's side of a presentation: its tooltip says the mode, and in
// manual mode the strength.
#include "app/ControlSurface.h"
#include "app/Presentation.h"

void ShowOnTray(const Presentation& p, IControlSurface& s);
