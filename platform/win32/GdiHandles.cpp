/*
 * Makes the top-down DIB section declared in the header and hands back its pixel pointer through
 * `bits`, which is null whenever the bitmap is empty.
 */
#include "platform/win32/GdiHandles.h"

namespace platform::win32 {

OwnedBitmap MakeDibSection(int width, int height, void** bits) {
    *bits = nullptr;
    // A zero or negative side returns an empty bitmap before GDI is asked.
    if (width <= 0 || height <= 0) return OwnedBitmap();
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down, as PixelBuffer's rows are
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    OwnedBitmap bitmap(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0));
    if (!bitmap) *bits = nullptr;
    return bitmap;
}

}  // namespace platform::win32
