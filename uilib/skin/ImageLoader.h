#pragma once
// Decoding skin images into premultiplied 32-bit bitmaps.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "uilib/render/ImageInfo.h"

namespace UiLib {

class CSkinSource;

// Loads `name` from the skin source (archive entry, or file under the skin
// root). With a non-empty `resourceType`, `name` is
// the decimal id of a resource of that type. Null when nothing decodes. The
// caller records resourceType and maskColor.
std::unique_ptr<TImageInfo> LoadImageFile(CSkinSource& source, const char16_t* name, const char16_t* resourceType,
                                          uint32_t maskColor);
std::unique_ptr<TImageInfo> LoadImageResource(CSkinSource& source, int id, const char16_t* resourceType,
                                              uint32_t maskColor);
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

// The low 16 bits of the decimal number `text` starts with.
int ParseResourceId(const char16_t* text);

}  // namespace UiLib
