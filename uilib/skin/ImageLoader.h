#pragma once
// Reading skin images from the skin source into premultiplied 32-bit
// bitmaps (the decoding itself is ImageBitmap.h).
#include <cstdint>
#include <memory>

#include "uilib/skin/ImageBitmap.h"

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
// The low 16 bits of the decimal number `text` starts with.
int ParseResourceId(const char16_t* text);

}  // namespace UiLib
