#pragma once
// HBITMAP: a bitmap the render engine draws from (decoded skin images, GIF
// frames): width x height premultiplied 0xAARRGGBB words, B,G,R,A bytes in
// memory, the layout of a layered window's buffer. What holds the pixels
// belongs to the back-end; everyone else fills and reads them through the
// functions below.
#include <cstdint>

namespace UiLib {

struct TBitmapHandle;
using HBITMAP = TBitmapHandle*;

// A transparent width x height bitmap; null when it cannot be made.
HBITMAP CreateBitmapHandle(int width, int height);
void DeleteBitmapHandle(HBITMAP bitmap);
// The pixels, rows of `rowPixels` words, for reading or writing until
// UnlockBitmapPixels; null for a null bitmap.
uint32_t* LockBitmapPixels(HBITMAP bitmap, int& rowPixels);
// Hands the pixels back to the back-end, which may have cached them.
void UnlockBitmapPixels(HBITMAP bitmap);

}  // namespace UiLib
