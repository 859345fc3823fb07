#pragma once
// Window regions as lists of rectangles (row bands, top to bottom, left to
// right), the form XShape takes them in.
#include <cstdint>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

// The region of CreateRoundRectRgn: the rectangle without its right column
// and bottom row, with corners cut by an ellipse of ellipseW x ellipseH.
// A zero ellipse gives the plain rectangle.
std::vector<Rect> RoundRectRegion(const Rect& rect, int ellipseW, int ellipseH);

// The pixels of a 32-bit buffer whose alpha byte is at least `minAlpha`, as
// row runs with equal neighbouring rows merged into one band.
std::vector<Rect> AlphaRegion(const uint32_t* pixels, int width, int height, int strideBytes, uint32_t minAlpha = 1);

}  // namespace platform
