/*
 * Builds the Cairo path and colour source shared by the drawing and clipping code: RoundRectPath
 * adds a closed rounded-rectangle outline to the current path without stroking or filling it, and
 * SetSourceColor turns an 0xAARRGGBB value into the context's source.
 */
#include "uilib/render/cairo/CairoPaths.h"

#include <algorithm>
#include <cmath>

namespace UiLib {

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double ellipseW, double ellipseH) {
    // The corner radius is half the ellipse size, clamped so that a corner never reaches past the
    // rectangle; for example ellipseW 30 on a width of 20 gives rx 10, and a zero on either axis
    // gives a plain rectangle.
    double rx = std::min(ellipseW, w) / 2.0;
    double ry = std::min(ellipseH, h) / 2.0;
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Arcs of a unit circle scaled into the corner ellipses.
    struct Corner {
        double cx, cy, from;
    };
    const Corner corners[] = {{x + w - rx, y + ry, -M_PI / 2}, {x + w - rx, y + h - ry, 0},
                              {x + rx, y + h - ry, M_PI / 2}, {x + rx, y + ry, M_PI}};
    cairo_new_sub_path(cr);
    // Each corner arc is a quarter of a unit circle, translated to the corner centre and scaled to
    // rx by ry; the save and restore limit the scale to building the path, and cairo_arc joins
    // each arc to the last with a straight line, which draws the four edges.
    for (const Corner& c : corners) {
        cairo_save(cr);
        cairo_translate(cr, c.cx, c.cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, c.from, c.from + M_PI / 2);
        cairo_restore(cr);
    }
    cairo_close_path(cr);
}

void SetSourceColor(cairo_t* cr, uint32_t color, bool opaque) {
    // With opaque false, alpha byte 0x80 gives 128 / 255, about 0.502.
    double a = opaque ? 1.0 : ((color >> 24) & 0xFF) / 255.0;
    cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0, a);
}

}  // namespace UiLib
