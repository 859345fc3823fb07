#include "uilib/skin/ImageLoader.h"

#include <cairo.h>

#include <vector>

#include "uilib/skin/ImageDecoder.h"
#include "uilib/skin/SkinSource.h"

namespace UiLib {

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

}  // namespace

int ParseResourceId(const char16_t* text)
{
    unsigned value = 0;
    for (const char16_t* p = text; p && *p >= u'0' && *p <= u'9'; ++p)
        value = value * 10 + unsigned(*p - u'0');
    return int(value & 0xFFFF);
}

bool ConvertPixels(const unsigned char* rgba, int width, int height, uint32_t maskColor, uint32_t* dest, int destStridePixels)
{
    bool hasAlpha = false;
    for (int y = 0; y < height; ++y) {
        const unsigned char* src = rgba + size_t(y) * size_t(width) * 4;
        uint32_t* row = dest + size_t(y) * size_t(destStridePixels);
        for (int x = 0; x < width; ++x, src += 4) {
            uint32_t r = src[0], g = src[1], b = src[2];
            const uint32_t a = src[3];
            if (a != 255) {
                r = r * a / 255;
                g = g * a / 255;
                b = b * a / 255;
                hasAlpha = true;
            }
            uint32_t pixel = (a << 24) | (r << 16) | (g << 8) | b;
            if (pixel == maskColor) {
                pixel = 0;
                hasAlpha = true;
            }
            row[x] = pixel;
        }
    }
    return hasAlpha;
}

std::unique_ptr<TImageInfo> DecodeImage(const unsigned char* bytes, size_t size, uint32_t maskColor)
{
    TDecodedImage image;
    if (!DecodeStillImage(bytes, size, image))
        return nullptr;
    return ImageFromRgba(image.Frame(0), image.width, image.height, maskColor);
}

bool DecodeImageArgb(const unsigned char* bytes, size_t size, std::vector<uint32_t>& argb, int& width, int& height)
{
    TDecodedImage image;
    if (!DecodeStillImage(bytes, size, image))
        return false;
    width = image.width;
    height = image.height;
    const size_t count = size_t(width) * size_t(height);
    argb.resize(count);
    const unsigned char* p = image.Frame(0);
    for (size_t i = 0; i < count; ++i, p += 4)
        argb[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
    return true;
}

std::unique_ptr<TImageInfo> ImageFromRgba(const unsigned char* rgba, int width, int height, uint32_t maskColor)
{
    if (!rgba || width <= 0 || height <= 0)
        return nullptr;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(surface.get());
    // ARGB32 stores each pixel as a native 32-bit word, premultiplied.
    auto* dest = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface.get()));
    const int stride = cairo_image_surface_get_stride(surface.get()) / 4;
    const bool hasAlpha = ConvertPixels(rgba, width, height, maskColor, dest, stride);
    cairo_surface_mark_dirty(surface.get());

    auto info = std::make_unique<TImageInfo>();
    info->bitmap = surface.release();
    info->width = width;
    info->height = height;
    info->hasAlpha = hasAlpha;
    return info;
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
    if (resourceType && *resourceType)
        return LoadImageResource(source, ParseResourceId(name), resourceType, maskColor);
    std::vector<unsigned char> bytes;
    if (!source.ReadImageBytes(name, bytes))
        return nullptr;
    return DecodeImage(bytes.data(), bytes.size(), maskColor);
}

}  // namespace UiLib
