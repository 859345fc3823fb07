// Fuzz target: skin images and animations from their bytes, as the image
// loader and the GIF control take them. The header check must keep every
// decode within its bounds: a decode that passes gives exactly the size the
// header announced and no more frames than it counted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "uilib/skin/ImageDecoder.h"

using namespace UiLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TImageHeader header;
    const bool accepted = ReadImageHeader(data, size, header);
    if (accepted && (header.width > kMaxImageSide || header.height > kMaxImageSide || header.frames > kMaxImageFrames ||
                     int64_t(header.width) * header.height * header.frames > kMaxImagePixels))
        abort();

    TDecodedImage image;
    if (DecodeStillImage(data, size, image)) {
        if (!accepted || image.width != header.width || image.height != header.height || image.frames != 1)
            abort();
    }
    if (DecodeAnimation(data, size, image)) {
        if (!accepted || header.format != ImageFormat::Gif || image.frames > header.frames ||
            image.delaysMs.size() != size_t(image.frames))
            abort();
        // Touch the last frame's last pixel: it must be inside the buffer.
        volatile unsigned char last = image.Frame(image.frames - 1)[size_t(image.width) * size_t(image.height) * 4 - 1];
        (void)last;
    }
    return 0;
}
