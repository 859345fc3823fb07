// The drawing primitives on Cairo: bitmap pieces, fills, gradients, lines
// and frames.
#include <cairo.h>

#include "uilib/render/BitmapPiece.h"
#include "uilib/render/RenderUI.h"
#include "uilib/render/cairo/CairoBitmap.h"
#include "uilib/render/cairo/CairoContext.h"
#include "uilib/render/cairo/CairoPaths.h"

namespace UiLib {

// Sampling is confined to `src` by a sub-surface with padded edges.
void DrawBitmapPiece(HDC hdc, HBITMAP bitmap, const RECT& dst, const RECT& src, bool copy, uint8_t fade) {
    // Nothing is drawn for a null or broken context, a null bitmap or an empty rectangle.
    cairo_t* cr = CairoOf(hdc);
    if (!cr || !bitmap || dst.IsEmpty() || src.IsEmpty()) return;
    // The sub-surface shares the bitmap's pixels over src, so the pattern's origin is src's
    // top-left; with the PAD extend below, samples past its edges repeat the edge pixels instead
    // of reading the neighbouring parts of the bitmap.
    cairo_surface_t* sub = cairo_surface_create_for_rectangle(bitmap->surface, src.left, src.top, src.Width(), src.Height());
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(sub);
    cairo_matrix_t m;
    // The matrix maps user space to pattern space, translating first and scaling second: pattern x
    // = (x - dst.left) * src.Width() / dst.Width(). For example, a 100-pixel src drawn into a
    // 200-pixel dst gives scale 0.5, so dst.left + 200 samples src x 100.
    cairo_matrix_init_scale(&m, static_cast<double>(src.Width()) / dst.Width(), static_cast<double>(src.Height()) / dst.Height());
    cairo_matrix_translate(&m, -dst.left, -dst.top);
    cairo_pattern_set_matrix(pat, &m);
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
    bool sameSize = src.Width() == dst.Width() && src.Height() == dst.Height();
    // Equal sizes sample pixels exactly with NEAREST; stretching or shrinking uses GOOD.
    cairo_pattern_set_filter(pat, sameSize ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_save(cr);
    cairo_rectangle(cr, dst.left, dst.top, dst.Width(), dst.Height());
    // The clip keeps the paint inside dst, since cairo_paint would otherwise cover the whole
    // current clip with the padded pattern.
    cairo_clip(cr);
    cairo_set_source(cr, pat);
    // SOURCE replaces the pixels under dst, alpha included, while OVER blends onto them.
    cairo_set_operator(cr, copy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    // A fade below 255 scales the coverage by fade / 255, for example 128 gives about 0.502.
    if (fade == 255) cairo_paint(cr);
    else cairo_paint_with_alpha(cr, fade / 255.0);
    cairo_restore(cr);
    cairo_pattern_destroy(pat);
    cairo_surface_destroy(sub);
}

void CRenderUI::FillColor(HDC hdc, const RECT& rc, uint32_t color) {
    cairo_t* cr = CairoOf(hdc);
    // An alpha byte of zero is a fully transparent fill, so nothing is drawn.
    if (!cr || (color >> 24) == 0 || rc.IsEmpty()) return;
    cairo_save(cr);
    SetSourceColor(cr, color, false);
    cairo_rectangle(cr, rc.left, rc.top, rc.Width(), rc.Height());
    cairo_fill(cr);
    cairo_restore(cr);
}

void CRenderUI::FillGradient(HDC hdc, const RECT& rc, uint32_t first, uint32_t second, bool vertical, int /*steps*/) {
    cairo_t* cr = CairoOf(hdc);
    // The opacity is the mean of the two alpha bytes, for example 255 and 0 give 127.
    const int opacity = static_cast<int>(((first >> 24) + (second >> 24)) / 2);
    if (!cr || opacity == 0 || rc.IsEmpty()) return;
    // Colour channels only; the average alpha is applied to the whole fill.
    cairo_pattern_t* pat = vertical ? cairo_pattern_create_linear(0, rc.top, 0, rc.bottom)
                                    : cairo_pattern_create_linear(rc.left, 0, rc.right, 0);
    // The gradient runs from the top to the bottom edge of rc when vertical, otherwise from left
    // to right.
    auto stop = [pat](double at, uint32_t c) {
        cairo_pattern_add_color_stop_rgb(pat, at, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
    };
    stop(0, first);
    stop(1, second);
    cairo_save(cr);
    cairo_rectangle(cr, rc.left, rc.top, rc.Width(), rc.Height());
    cairo_clip(cr);
    cairo_set_source(cr, pat);
    if (opacity >= 255) cairo_paint(cr);
    else cairo_paint_with_alpha(cr, opacity / 255.0);
    cairo_restore(cr);
    cairo_pattern_destroy(pat);
}

void CRenderUI::DrawLine(HDC hdc, const RECT& rc, int size, uint32_t color, int style) {
    cairo_t* cr = CairoOf(hdc);
    if (!cr || size <= 0) return;
    // Dash lengths are in user units, fixed whatever the line width; PS_DASH is 18 on and 6 off.
    static const double kDash[] = {18, 6};
    static const double kDot[] = {3, 3};
    static const double kDashDot[] = {9, 6, 3, 6};
    static const double kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    cairo_save(cr);
    // Lines ignore the colour's alpha byte and are drawn opaque.
    SetSourceColor(cr, color, true);
    cairo_set_line_width(cr, size);
    switch (style) {
        case PS_DASH: cairo_set_dash(cr, kDash, 2, 0); break;
        case PS_DOT: cairo_set_dash(cr, kDot, 2, 0); break;
        case PS_DASHDOT: cairo_set_dash(cr, kDashDot, 4, 0); break;
        case PS_DASHDOTDOT: cairo_set_dash(cr, kDashDotDot, 6, 0); break;
        default: break;
    }
    // Odd widths sit on pixel centres so that a 1-pixel line covers one row.
    const double off = (size % 2) ? 0.5 : 0.0;
    // For example, a 1-pixel line at y = 5 is centred on 5.5 and covers row 5 alone.
    cairo_move_to(cr, rc.left + off, rc.top + off);
    cairo_line_to(cr, rc.right + off, rc.bottom + off);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CRenderUI::DrawRoundRect(HDC hdc, const RECT& rc, int size, int ellipseW, int ellipseH, uint32_t color) {
    cairo_t* cr = CairoOf(hdc);
    if (!cr || size <= 0 || rc.IsEmpty()) return;
    // The pen lies inside the rectangle.
    const double half = size / 2.0;
    cairo_save(cr);
    SetSourceColor(cr, color, true);
    cairo_set_line_width(cr, size);
    RoundRectPath(cr, rc.left + half, rc.top + half, rc.Width() - size, rc.Height() - size, ellipseW, ellipseH);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace UiLib
