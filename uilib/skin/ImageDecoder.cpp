/*
 * Turns PNG and GIF bytes into R,G,B,A pixels with stb_image, each decode preceded by
 * ReadImageHeader so that its bounds are met before the decoder allocates. Both functions reset
 * `image` first and leave it empty on failure.
 */
#include "uilib/skin/ImageDecoder.h"

#include <stb_image.h>

#include <cstdlib>

namespace UiLib {

void TDecodedImage::PixelsDeleter::operator()(unsigned char* pixels) const
{
    stbi_image_free(pixels);
}

bool DecodeStillImage(const unsigned char* bytes, size_t size, TDecodedImage& image)
{
    image = TDecodedImage();
    TImageHeader header;
    if (!ReadImageHeader(bytes, size, header))
        return false;
    int width = 0, height = 0, channels = 0;
    image.rgba.reset(stbi_load_from_memory(bytes, int(size), &width, &height, &channels, 4));
    // The decoder's dimensions must equal the ones the header check measured, or the bounds vetted
    // there would not describe this buffer.
    if (!image.rgba || width != header.width || height != header.height) {
        image = TDecodedImage();
        return false;
    }
    image.width = width;
    image.height = height;
    image.frames = 1;
    return true;
}

bool DecodeAnimation(const unsigned char* bytes, size_t size, TDecodedImage& image)
{
    image = TDecodedImage();
    TImageHeader header;
    if (!ReadImageHeader(bytes, size, header) || header.format != ImageFormat::Gif)
        return false;
    int* delays = nullptr;
    int width = 0, height = 0, frames = 0, channels = 0;
    image.rgba.reset(stbi_load_gif_from_memory(bytes, int(size), &delays, &width, &height, &frames, &channels, 4));
    // Frames may not exceed what the GIF walk counted, so the pixel total checked against
    // header.frames still holds.
    if (image.rgba && delays && frames > 0 && frames <= header.frames && width == header.width && height == header.height) {
        image.width = width;
        image.height = height;
        image.frames = frames;
        image.delaysMs.assign(delays, delays + frames);
    } else {
        image = TDecodedImage();
    }
    // Released on both paths, because the delays were either copied into delaysMs or dropped.
    free(delays);
    return image.frames > 0;
}

}  // namespace UiLib
