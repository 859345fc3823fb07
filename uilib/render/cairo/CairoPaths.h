#pragma once
// Private to uilib/render: path helpers.
#include <cairo.h>

#include <cstdint>

namespace UiLib {

// A rectangle with elliptical corners of ellipseW x ellipseH (0: square).
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double ellipseW, double ellipseH);
// 0xAARRGGBB as a Cairo source; `opaque` ignores the alpha byte.
void SetSourceColor(cairo_t* cr, uint32_t color, bool opaque);

}  // namespace UiLib
