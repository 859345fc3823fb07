/*
 * Creates, frees and exposes the pixel buffers behind an HBITMAP for the GDI+ back-end:
 * zero-filled, one uint32_t per pixel, with rows of exactly width pixels and no padding.
 */
#include "uilib/render/gdiplus/GdiplusBitmap.h"

#include <new>

namespace UiLib {

HBITMAP CreateBitmapHandle(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    // The allocation does not throw; on failure the call returns null, and the unique_ptr frees
    // the handle if the pixel allocation fails.
    auto handle = std::unique_ptr<TBitmapHandle>(new (std::nothrow) TBitmapHandle);
    if (!handle) return nullptr;
    handle->pixels.reset(new (std::nothrow) uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)]());
    if (!handle->pixels) return nullptr;
    handle->width = width;
    handle->height = height;
    return handle.release();
}

void DeleteBitmapHandle(HBITMAP bitmap) { delete bitmap; }

uint32_t* LockBitmapPixels(HBITMAP bitmap, int& rowPixels) {
    // The row length in pixels equals the width; a null bitmap gives 0 and a null pointer.
    rowPixels = bitmap ? bitmap->width : 0;
    return bitmap ? bitmap->pixels.get() : nullptr;
}

void UnlockBitmapPixels(HBITMAP) {
    // GDI+ reads the pixels in place when it draws: nothing to hand back.
}

}  // namespace UiLib
