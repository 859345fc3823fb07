#pragma once
// The settings window's side of a presentation: the mode strip, text and
// button, the strength slider and the colour options. The one place that
// writes these controls for the mode controller.
#include "app/ControlSurface.h"
#include "app/Presentation.h"

void ShowOnSettingsWindow(const Presentation& p, IControlSurface& s);
