#pragma once
// Decoded image bytes as the render engine's premultiplied bitmaps, and as
// straight pixels for consumers outside the renderer. Reads no file, so it
// builds wherever the render engine does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "uilib/render/ImageInfo.h"

namespace UiLib {

// Decodes PNG or GIF (first frame) bytes within the bounds of ImageHeader.h.
std::unique_ptr<TImageInfo> DecodeImage(const unsigned char* bytes, size_t size, uint32_t maskColor);

// Decodes image bytes into straight (not premultiplied) 0xAARRGGBB words,
// row by row, for consumers outside the renderer (a tray icon); false when
// nothing decodes. The same formats and bounds as DecodeImage.
bool DecodeImageArgb(const unsigned char* bytes, size_t size, std::vector<uint32_t>& argb, int& width, int& height);

// A bitmap made from decoder pixels (R,G,B,A bytes, width x height); null
// when the bitmap cannot be created.
std::unique_ptr<TImageInfo> ImageFromRgba(const unsigned char* rgba, int width, int height, uint32_t maskColor);

// Converts decoder pixels (R,G,B,A bytes) into premultiplied 0xAARRGGBB
// words; a pixel equal to `maskColor` after conversion becomes 0. Returns
// whether any pixel is not opaque afterwards.
bool ConvertPixels(const unsigned char* rgba, int width, int height, uint32_t maskColor, uint32_t* dest, int destStridePixels);

}  // namespace UiLib
