#pragma once
// Private to uilib/render: the Cairo objects behind a CRenderContext.
#include <cairo.h>

#include "uilib/render/RenderContext.h"

namespace UiLib {

struct CRenderContext::Impl {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    ~Impl() {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
};

// The Cairo context of a device context; null for a null or broken one.
inline cairo_t* CairoOf(HDC hdc) { return hdc && hdc->GetImpl() ? hdc->GetImpl()->cr : nullptr; }

}  // namespace UiLib
