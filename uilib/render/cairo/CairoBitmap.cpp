/*
 * Creates, frees and exposes the pixels of bitmap handles backed by Cairo ARGB32 image surfaces.
 * Pixel access is bracketed: locking flushes pending Cairo drawing before handing out the buffer
 * and its row length, and unlocking marks the surface dirty so Cairo rereads the changed pixels.
 */
#include "uilib/render/cairo/CairoBitmap.h"

#include <new>

namespace UiLib {

HBITMAP CreateBitmapHandle(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    auto* bitmap = new (std::nothrow) TBitmapHandle;
    if (!bitmap) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    bitmap->surface = surface;
    return bitmap;
}

void DeleteBitmapHandle(HBITMAP bitmap) { delete bitmap; }

// Rows may be padded, so callers must index rows by rowPixels, not by width; a null handle gives
// null and 0.
uint32_t* LockBitmapPixels(HBITMAP bitmap, int& rowPixels) {
    rowPixels = 0;
    if (!bitmap) return nullptr;
    cairo_surface_flush(bitmap->surface);
    // ARGB32 stores each pixel as a native 32-bit word.
    rowPixels = cairo_image_surface_get_stride(bitmap->surface) / 4;
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(bitmap->surface));
}

void UnlockBitmapPixels(HBITMAP bitmap) {
    if (bitmap) cairo_surface_mark_dirty(bitmap->surface);
}

}  // namespace UiLib
