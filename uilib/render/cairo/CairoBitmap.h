#pragma once
// Private to uilib/render: what an HBITMAP is on Cairo, an ARGB32 image
// surface (the same premultiplied B,G,R,A layout).
#include <cairo.h>

#include "uilib/render/BitmapHandle.h"

namespace UiLib {

struct TBitmapHandle {
    cairo_surface_t* surface = nullptr;
    ~TBitmapHandle() {
        if (surface) cairo_surface_destroy(surface);
    }
};

}  // namespace UiLib
