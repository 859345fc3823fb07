#pragma once
// Private to uilib/render: path and colour helpers of the GDI+ back-end.
#include <cstdint>

#include "uilib/render/gdiplus/GdiplusApi.h"

namespace UiLib {

// A rectangle with elliptical corners of ellipseW x ellipseH (0: square).
void RoundRectPath(Gdiplus::GraphicsPath& path, float x, float y, float w, float h, float ellipseW, float ellipseH);
// 0xAARRGGBB as a GDI+ colour (straight alpha); `opaque` ignores the alpha byte.
Gdiplus::Color ColorOf(uint32_t color, bool opaque);

}  // namespace UiLib
