#pragma once
// Private to uilib/render: the Pango context shared by measuring and drawing
// on the UI thread, with grey anti-aliasing and unhinted metrics so that
// measured and drawn text agree.
#include <cairo.h>
#include <pango/pango.h>

#include <string>

#include "uilib/base/UiString.h"

namespace UiLib {

// The thread's context; pass a Cairo context to draw through it.
PangoContext* SharedPangoContext(cairo_t* cr = nullptr);
std::string ToUtf8(const char16_t* text);

}  // namespace UiLib
