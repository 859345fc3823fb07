#pragma once
// Where a named control of a window is on the screen, so that a check of the
// whole program can click it as a user would without copying the skin's
// layout (the program answers this only under TAVOLEN_DEBUG).
#include "platform/Geometry.h"

#include <string>

class OrvexForm;

enum class ControlPlace {
    Shown,     // on the screen at the rectangle given
    Hidden,    // the control or its window is hidden, or not settled in place yet
    Unknown,   // the window has no control of that name
};

// The control's rectangle in screen coordinates when it is shown.
ControlPlace FindControlPlace(OrvexForm& window, const std::string& controlName, platform::Rect& screen);
