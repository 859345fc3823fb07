/*
 * Narrows a Cairo context's clip for the lifetime of a TClipScope: the constructor saves the state
 * and clips, and the destructor restores it, so scopes must end in reverse order. The rounded
 * constructor clips a second time inside the same saved state, so one restore undoes both clips.
 */
#include "uilib/render/ClipScope.h"

#include "uilib/render/cairo/CairoPaths.h"
#include "uilib/render/cairo/CairoContext.h"

namespace UiLib {

TClipScope::TClipScope(HDC hdc, const RECT& rc) : m_hdc(hdc) {
    cairo_t* cr = CairoOf(hdc);
    if (!cr) return;
    cairo_save(cr);
    cairo_rectangle(cr, rc.left, rc.top, rc.Width(), rc.Height());
    cairo_clip(cr);
}

TClipScope::TClipScope(HDC hdc, const RECT& rc, const RECT& rcItem, int ellipseW, int ellipseH) : TClipScope(hdc, rc) {
    cairo_t* cr = CairoOf(hdc);
    if (!cr) return;
    // Regions have hard edges: no partly covered pixels at the corners.
    cairo_antialias_t aa = cairo_get_antialias(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // The path is one pixel wider and taller than rcItem, and is built with anti-aliasing off.
    RoundRectPath(cr, rcItem.left, rcItem.top, rcItem.Width() + 1, rcItem.Height() + 1, ellipseW, ellipseH);
    cairo_clip(cr);
    cairo_set_antialias(cr, aa);
}

TClipScope::~TClipScope() {
    if (cairo_t* cr = CairoOf(m_hdc)) cairo_restore(cr);
}

}  // namespace UiLib
