/*
 * Turns decoded R,G,B,A pixels into render bitmaps or into straight ARGB words. DecodeImage
 * decodes the first frame, and ImageFromRgba creates a bitmap, locks its pixels and lets
 * ConvertPixels write premultiplied words at the bitmap's row stride before unlocking.
 * DecodeImageArgb repacks the same frame without premultiplying or masking.
 */
#include "uilib/skin/ImageBitmap.h"

#include "uilib/skin/ImageDecoder.h"

namespace UiLib {

// Source rows are tightly packed (width * 4 bytes), while dest advances by destStridePixels per
// row. Premultiplying truncates: r=200 with a=128 gives 200*128/255 = 100. The mask is compared
// after premultiplying, so only an exact 0xAARRGGBB match, usually an opaque colour, is cleared to
// 0.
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

// The pixel count is computed in size_t. Each pixel's bytes R,G,B,A become A<<24 | R<<16 | G<<8 |
// B, with no premultiplying or mask.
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

// rowPixels comes from the lock and is the stride used for dest. It may exceed width.
std::unique_ptr<TImageInfo> ImageFromRgba(const unsigned char* rgba, int width, int height, uint32_t maskColor)
{
    if (!rgba || width <= 0 || height <= 0)
        return nullptr;
    auto info = std::make_unique<TImageInfo>();
    info->bitmap = CreateBitmapHandle(width, height);
    if (!info->bitmap)
        return nullptr;
    int rowPixels = 0;
    uint32_t* dest = LockBitmapPixels(info->bitmap, rowPixels);
    info->hasAlpha = ConvertPixels(rgba, width, height, maskColor, dest, rowPixels);
    UnlockBitmapPixels(info->bitmap);
    info->width = width;
    info->height = height;
    return info;
}

}  // namespace UiLib
