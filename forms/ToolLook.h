#pragma once
// The tool window's side of a presentation: its mode button, strength badge,
// mode text and whether it shows. The one place that writes these controls.
#include "app/ControlSurface.h"
#include "app/Presentation.h"

// The tool window's timer that hides the mode text, and how long the text stays.
inline constexpr int kModeTextTimer = 2000;
inline constexpr int kModeTextMs = 3000;

void ShowOnToolWindow(const Presentation& p, IControlSurface& s);
