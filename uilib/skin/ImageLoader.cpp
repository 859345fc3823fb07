/*
 * Fetches image bytes through the skin source, from a named file or a numbered resource, and
 * passes them with the caller's mask colour to DecodeImage. A failed read yields null before any
 * decoding.
 */
#include "uilib/skin/ImageLoader.h"

#include <vector>

#include "uilib/skin/SkinSource.h"

namespace UiLib {

int ParseResourceId(const char16_t* text)
{
    unsigned value = 0;
    // Stops at the first non-digit or at null. For example, "70000x" gives 70000, which the mask
    // reduces to 4464.
    for (const char16_t* p = text; p && *p >= u'0' && *p <= u'9'; ++p)
        value = value * 10 + unsigned(*p - u'0');
    return int(value & 0xFFFF);
}

std::unique_ptr<TImageInfo> LoadImageResource(CSkinSource& source, int id, const char16_t* resourceType,
                                              uint32_t maskColor)
{
    std::vector<unsigned char> bytes;
    if (!source.ReadResourceBytes(resourceType, id, bytes))
        return nullptr;
    return DecodeImage(bytes.data(), bytes.size(), maskColor);
}

std::unique_ptr<TImageInfo> LoadImageFile(CSkinSource& source, const char16_t* name, const char16_t* resourceType,
                                          uint32_t maskColor)
{
    // An empty resourceType counts as none, so `name` is read as a file.
    if (resourceType && *resourceType)
        return LoadImageResource(source, ParseResourceId(name), resourceType, maskColor);
    std::vector<unsigned char> bytes;
    if (!source.ReadImageBytes(name, bytes))
        return nullptr;
    return DecodeImage(bytes.data(), bytes.size(), maskColor);
}

}  // namespace UiLib
