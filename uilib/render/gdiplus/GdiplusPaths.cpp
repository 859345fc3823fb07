/*
 * Builds the GDI+ outline of a rounded rectangle and turns packed 0xAARRGGBB values into GDI+
 * colours for the back-end's drawing.
 */
#include "uilib/render/gdiplus/GdiplusPaths.h"

#include <algorithm>

namespace UiLib {

void RoundRectPath(Gdiplus::GraphicsPath& path, float x, float y, float w, float h, float ellipseW, float ellipseH) {
    // Each radius is half the corner ellipse, clamped to the side: ellipseW 30 on a w of 20 gives
    // rx 10, so the two arcs meet in a half ellipse.
    const float rx = std::min(ellipseW, w) / 2.0f;
    const float ry = std::min(ellipseH, h) / 2.0f;
    if (rx <= 0 || ry <= 0) {
        path.AddRectangle(Gdiplus::RectF(x, y, w, h));
        return;
    }
    // Clockwise from the top right corner, one quarter of an ellipse each.
    path.StartFigure();
    path.AddArc(x + w - 2 * rx, y, 2 * rx, 2 * ry, 270.0f, 90.0f);
    path.AddArc(x + w - 2 * rx, y + h - 2 * ry, 2 * rx, 2 * ry, 0.0f, 90.0f);
    path.AddArc(x, y + h - 2 * ry, 2 * rx, 2 * ry, 90.0f, 90.0f);
    path.AddArc(x, y, 2 * rx, 2 * ry, 180.0f, 90.0f);
    path.CloseFigure();
}

Gdiplus::Color ColorOf(uint32_t color, bool opaque) {
    return Gdiplus::Color(static_cast<Gdiplus::ARGB>(opaque ? (color | 0xFF000000u) : color));
}

}  // namespace UiLib
